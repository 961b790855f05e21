/*
 * Keeps port-channel numbers in persistent memory, at a fixed place for each LAG map id, and
 * tracks in heldBack_ which released ids must wait. entryDelAfter only notes the VLANs; doLetGo
 * strikes them off and returns the ids that have none left, but it is entryDel that wipes the
 * entry.
 */
#include "completion/LagMapIdShadow.h"

#include <array>

namespace Hardware::KelpTopo {

namespace {

constexpr std::string_view portChannelString = "Port-Channel";
constexpr U32 entryBytes = ShadowSizes::lagEntryBytes;
constexpr U8 freedByte = 0xff;

}  // namespace

U32 LagMapIdShadow::entryOffset(LagMapId id) const {
  MOX_ASSERT(id <= LagMapId::max());
  MOX_ASSERT(id.value() * entryBytes < layout_.sizes.lagMapIdShadowTableSize());
  return layout_.lagMapIdShadowFrescoOffset() + id.value() * entryBytes;
}

Fabra::IntfId LagMapIdShadow::entry(LagMapId id) const {
  // The extra byte stays zero, so a number that fills all four bytes is still terminated.
  std::array<char, entryBytes + 1> number{};
  memory()->doRead(entryOffset(id), number.data(), entryBytes);
  try {
    return Fabra::IntfId(Mox::String8(portChannelString) + number.data());
  } catch (const Mox::RangeException&) {
    // As with every entry that is freed or was never used.
    MOX_TRACE(5, "Rangeexception - invalid interface name");
    return {};
  }
}

void LagMapIdShadow::entryIs(LagMapId id, Fabra::IntfId lag) {
  MOX_ASSERT(isIntfLag(lag));
  const U32 offset = entryOffset(id);
  const Mox::String8 number = lag.stringValue().substr(portChannelString.size());
  MOX_TRACE(5, " write lagMapId shadow for ", " id ", id, " intfId ", lag, " lagId ", number);
  // The number 12 takes three bytes with its NUL, and 1234 takes four without one. Bytes behind a
  // NUL may be stale, as reading stops there.
  memory()->doWrite(offset, number.c_str(), std::min<U32>(number.size() + 1, entryBytes));
  heldBack_.erase(id);
}

void LagMapIdShadow::entryDel(LagMapId id) {
  const U32 offset = entryOffset(id);
  MOX_TRACE(5, " Clear lagMapId shadow for ", " id ", id);
  memory()->doSet(offset, freedByte, entryBytes);
  heldBack_.erase(id);
}

void LagMapIdShadow::entryDelAfter(LagMapId id, std::set<U16> vlans) {
  MOX_ASSERT(!vlans.empty());
  MOX_TRACE(5, " Keep lagMapId shadow for ", " id ", id, " in ", vlans.size(), " vlans");
  heldBack_[id] = std::move(vlans);
}

std::vector<LagMapId> LagMapIdShadow::doLetGo(
    std::optional<U16> vlan, const std::function<bool(U16 vlan, LagMapId id)>& holds) {
  std::vector<LagMapId> settled;
  for (auto& entry : heldBack_) {
    const LagMapId id = entry.first;
    std::set<U16>& vlans = entry.second;
    std::erase_if(vlans, [&](U16 each) { return (!vlan || *vlan == each) && !holds(each, id); });
    // A settled id stays in heldBack_ with an empty set, so later calls return it again until
    // entryDel or entryIs erases it.
    if (vlans.empty()) settled.push_back(id);
  }
  return settled;
}

}  // namespace Hardware::KelpTopo
