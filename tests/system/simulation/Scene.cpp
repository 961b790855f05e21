/*
 * Draws one random box with its ports, port-channels, VLANs and topologies, then describes it to a
 * database or as text. The constructor makes all the draws, and the other methods only read the
 * result. Each draw advances the shared generator, so adding or reordering one changes what a seed
 * plays.
 */
#include "system/simulation/Scene.h"

namespace Simulation {
namespace {

constexpr std::array vlanNumbers{10, 4094, 1, 20, 21, 255, 256, 1006, 2048, 4093};
constexpr std::array lagNames{"Po1", "Po9999", "Po20"};
constexpr std::array topologyNames{"Mst0", "Mst1", "Mst2"};
constexpr U32 portsOfACrowd = 12;

template <class Item, class Source>
std::vector<Item> first(U32 count, const Source& source) {
  // Callers keep count within the source's size; 2 of vlanNumbers gives 10 and 4094.
  return std::vector<Item>(source.begin(), source.begin() + count);
}

}  // namespace

Scene::Scene(Random& random) {
  using enum FapType;
  const FapType kind = random.pick({arad, jericho, unknown});
  fixed = kind != unknown;
  slots = fixed ? std::vector{kind, kind} : std::vector{jericho, petra, unknown, arad};
  // A chassis draws unknown and so gets 128, although one slot holds an arad.
  portsPerFap = kind == arad ? 32 : 128;
  if (kind == arad && random.oneIn(4)) {
    // One FAP, whose ports make as many LAG map ids.
    slots.pop_back();
    // The bounds are 29 and 34 around a share of 32; names from 101 up stay clear of ports and
    // lagNames.
    for (U32 n = random.between(portsPerFap - 3, portsPerFap + 2); n > 0; --n) {
      idTakers.emplace_back(Mox::join({"Et", 100 + n}), Mox::join({"Po", 100 + n}));
    }
  }

  crowded = random.oneIn(10);
  for (U32 n = crowded ? portsOfACrowd : random.between(2, 6); n > 0; --n) {
    ports.emplace_back(Mox::join({"Et", ports.size() + 1}));
  }
  lags = first<IntfId>(random.between(1, lagNames.size()), lagNames);
  interfaces = ports;
  interfaces.insert(interfaces.end(), lags.begin(), lags.end());
  vlans = first<VlanId>(crowded ? vlanNumbers.size() : random.between(2, 6), vlanNumbers);
  topologies = first<Mox::Name>(random.between(1, topologyNames.size()), topologyNames);
}

Sim::Database& Scene::describe(Sim::Database& db) const {
  db.kelpStatus.fixedSystemIs(fixed);
  db.kelpStatus.oldestFapInSystemIs(fixed ? slots.front() : FapType::petra);
  db.kelpStatus.maxFapsInSystemIs(slots.size());
  for (U32 fap = 0; fap < slots.size(); ++fap) {
    // An empty slot still counts towards the maximum and keeps its number, so a chassis adds Fap0,
    // Fap1 and Fap3.
    if (slots[fap] == FapType::unknown) continue;
    db.addFap(Hardware::Kelp::FapId(fap), Mox::join({"Fap", fap}), slots[fap]);
  }
  return db;
}

Mox::String8 Scene::stringValue() const {
  Mox::String8 text = fixed ? "a fixed system of" : "a chassis of";
  for (const FapType type : slots) text += Mox::join({" ", type});
  if (!idTakers.empty()) text += Mox::join({", with ", idTakers.size(), " port-channels more"});
  return text;
}

}  // namespace Simulation
