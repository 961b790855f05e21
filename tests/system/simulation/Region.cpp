#include "system/simulation/Region.h"

#include <cstring>

namespace Simulation {
namespace {

// Offsets in the header of the hardware shadows' block, and in that of each of its tables.
constexpr size_t tableCountAt = 8;
constexpr size_t tableOffsetsAt = 12;
constexpr size_t nameAt = 4;
constexpr size_t sizeAt = 36;
constexpr size_t dataAt = 48;

/// Behind two tables with a bit per port and LAG for each VLAN id, and one with a word per LAG.
size_t hardwareShadowsAt(const Scene& scene) {
  const size_t ports = scene.slots.size() * scene.portsPerFap;
  const size_t lags = std::min<size_t>(ports, 1152);
  return (2 * (ports + lags) * 4096 / 8 + 24) + (4 * lags + 16);
}

}  // namespace

Region::Region(const Scene& scene, const Fresco::Status& memory)
    : scene_(scene), file_(memory.regionPath("KelpTopo"), memory.regionSize()) {}

U32 Region::word(size_t offset) const {
  U32 value = 0;
  std::memcpy(&value, &file_.bytes()[offset], sizeof value);
  return value;
}

std::string_view Region::shadowName(U32 fap, Sim::Table table) const {
  switch (table) {
    case Sim::Table::ihpVlan: return "vlanIhpTableShadow";
    case Sim::Table::egqVsi: return "vlanEgqTableShadow";
    case Sim::Table::epniTx: return "vlanTagTableShadow";
    case Sim::Table::epniStp: return "stpEgressTableShadow";
    default:
      return scene_.slots[fap] == FapType::arad ? "aradStpIngressTableShadow"
                                                : "jerichoStpIngressTableShadow";
  }
}

std::span<const U8> Region::shadow(U32 fap, Sim::Table table) const {
  const size_t block = hardwareShadowsAt(scene_);
  for (U32 index = 0; index < word(block + tableCountAt); ++index) {
    const size_t header = block + word(block + tableOffsetsAt + index * sizeof(U32));
    if (shadowName(fap, table) != reinterpret_cast<char*>(&file_.bytes()[header + nameAt]))
      continue;
    const size_t share = word(header + sizeAt) / scene_.slots.size();
    return file_.bytes().subspan(header + dataAt + fap * share, share);
  }
  return {};
}

void Region::restore(const Bytes& saved) {
  // Writing the same bytes would still send every page to the disk.
  if (std::memcmp(saved.data(), file_.bytes().data(), saved.size()) == 0) return;
  std::memcpy(file_.bytes().data(), saved.data(), saved.size());
}

}  // namespace Simulation
