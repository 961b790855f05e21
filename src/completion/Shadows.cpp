// Keeps the persistent records in step with the main client, and flushes who has left a VLAN.
#include "agentsm/AgentSm.h"
#include "backlog/LagDirs.h"
#include "completion/LagMapIdShadow.h"
#include "completion/TopoShadow.h"

namespace Hardware::KelpTopo {

namespace {

constexpr U32 bitsPerWord = 32;

ShadowLayout layoutOf(const AgentSm& agentSm) {
  return {agentSm.topoShadowFrescoBase(), ShadowSizes(*agentSm.constants())};
}

/// Puts the members that forward into the record, from `firstWord` on. A missing vector is empty.
void recordForwarding(BitVector& record, U32 firstWord, const BitVector* members,
                      const BitVector* forwarding) {
  if (!members || !forwarding) return;
  for (U32 i = 0; i < members->size() / bitsPerWord; ++i) {
    record.u32Is(firstWord + i, members->u32(i) & forwarding->u32(i));
  }
}

}  // namespace

void AgentSm::checkShadows(const FrescoLib::FrescoMemory& memory, U32 base,
                           const ShadowSizes& sizes) {
  ShadowLayout{base, sizes}.check(memory);
}

void AgentSm::doInitKelpTopoShadow() {
  const ShadowLayout layout = layoutOf(*this);
  layout.stampTopoShadow(*frescoMemory());
  topoShadowIs(frescoMemory(), layout);
}

void AgentSm::doInitLagMapIdShadow() {
  const ShadowLayout layout = layoutOf(*this);
  layout.stampLagMapIdShadow(*frescoMemory());
  lagMapIdShadowIs(frescoMemory(), layout);
}

void AgentSm::doPopulateTopoPortPreShadow(VlanId vlan, bool verify) {
  MOX_TRACE(8, "doPopulateTopoPortPreShadow", " vlan = ", vlan);
  if (verify) return;

  const Mox::Ptr<BitVector> record = topoShadow()->newRecord();
  recordForwarding(*record, 0, vlanPortBitVector(vlan), topoPortBitVector(vlan));
  recordForwarding(*record, constants()->frontPanelPortsPerSystem() / bitsPerWord,
                   vlanLagPortBitVector(vlan), topoLagPortBitVector(vlan));
  for (U32 i = 0; i < record->size() / bitsPerWord; ++i) {
    if (const U32 word = record->u32(i)) {
      BLINK_TRACE(4, "Vlan ", vlan, ", PreShadowPortBV[ ", i, " ] = 0x", Mox::hex(word));
    }
  }
  topoShadow()->preRecordIs(vlan, *record);
}

void AgentSm::doPopulateTopoPortPostShadow(VlanId vlan, bool verify) {
  MOX_TRACE(8, "doPopulateTopoPortPostShadow", " vlan ", vlan, ", verify ", verify);
  MOX_TRACE(4, "doPopulateTopoPortPostShadow", " vlan ", vlan, ", verify ", verify);
  if (verify) return;

  const Mox::Ptr<BitVector> departed = topoShadow()->departed(vlan);
  const U32 ports = constants()->frontPanelPortsPerSystem();
  const U32 wordsPerFap = constants()->frontPanelPortsPerFap() / bitsPerWord;
  for (U32 i = 0; i < ports / bitsPerWord; ++i) {
    if (const U32 word = departed->u32(i)) {
      MOX_TRACE(4, "portsRemovedFromVlan vlan ", vlan, ", fapId ", i / wordsPerFap, " = 0x",
                Mox::hex(word));
    }
  }
  for (const U32 bit : departed->setBits()) {
    const bool isLag = bit >= ports;
    // A LAG that has lost its id is named by it until the id is handed out again.
    const IntfId intf = isLag ? lagMapIdPool()->lagOf(LagMapId(bit - ports))
                              : kelpStatusCacheDir()->intfIdBySpId(static_cast<SpId>(bit));
    if (isLag) MOX_TRACE(4, "portsRemovedFromVlan vlan ", vlan, ", lagIntfId ", intf);
    // A port that has left the port map, or a LAG whose id has passed on, can't be named any more.
    if (!intf) continue;
    // One whose flush is still on its way since an earlier completion needs no other.
    if (topoShadow()->doHold(vlan, bit, intf)) {
      doRequestFlush(vlan, intf, KelpTopoFlushTypes::flushTypeHwUpdate);
    }
  }
  topoShadow()->doCommit(vlan);
  doLetGoLagMapIdShadow(vlan);
}

void AgentSm::doLeaveOutOfPreShadow(VlanId vlan, const BitVector& heldOut) {
  const Mox::Ptr<BitVector> record = topoShadow()->preRecord(vlan);
  const U32 ports = constants()->frontPanelPortsPerSystem();
  // A port-channel carries the VLAN for as long as one of its ports does.
  const auto leaves = [&](U32 bit) {
    if (bit < ports) return heldOut.data(bit);
    bool anyHeldOut = false;
    bool anyKept = false;
    for (const IntfId port :
         lagConfigDir()->membersOf(lagMappedIdToIntfId(LagMapId(bit - ports)))) {
      if (const SpId spId = intfIdToSpId(port)) (heldOut.data(spId) ? anyHeldOut : anyKept) = true;
    }
    return anyHeldOut && !anyKept;
  };
  std::vector<U32> leaving;
  for (const U32 bit : record->setBits()) {
    if (leaves(bit)) leaving.push_back(bit);
  }
  if (leaving.empty()) return;
  for (const U32 bit : leaving) {
    BLINK_TRACE(4, "Vlan ", vlan, ", PreShadowPortBV bit ", bit, " is held out for its role");
    record->doClear(bit);
  }
  topoShadow()->preRecordIs(vlan, *record);
}

void AgentSm::doRecordMovingPorts(const KelpStatusCacheDir& next) {
  // Otherwise one that also leaves a VLAN would be flushed under its old id, which names another
  // port or none.
  std::vector<TopoShadow::Move> moves;
  for (const auto& [from, port] : kelpStatusCacheDir()->intfIdBySpIdIterator()) {
    const SpId to = next.intfIdToSpId(port);
    if (port && to != 0 && to != from) moves.push_back({.from = from, .to = to});
  }
  if (!moves.empty()) topoShadow()->doFollow(moves);
}

void AgentSm::doPopulateLagMapIdShadow(LagMapId id, IntfId intfId) {
  MOX_TRACE(8, "doPopulateLagMapIdShadow", " id ", id, " intfId ", intfId);
  lagMapIdShadow()->entryIs(id, intfId);
}

void AgentSm::doClearLagMapIdShadow(LagMapId id) {
  MOX_TRACE(8, "doClearLagMapIdShadow", " id ", id);
  lagMapIdShadow()->entryDel(id);
}

bool AgentSm::doReleaseLagMapIdShadow(LagMapId id) {
  // Where the bit is still recorded, its port-channel is owed a flush, and a restart must still
  // be able to name it.
  const U32 bit = constants()->frontPanelPortsPerSystem() + id.value();
  std::set<U16> vlans;
  for (U16 number = VlanId::first; number <= VlanId::last; ++number) {
    if (topoShadow()->has(VlanId(number), bit)) vlans.insert(number);
  }
  if (vlans.empty()) {
    doClearLagMapIdShadow(id);
    return false;
  }
  lagMapIdShadow()->entryDelAfter(id, std::move(vlans));
  return true;
}

void AgentSm::doLetGoLagMapIdShadow(Bridging::VlanIdOrNone vlan) {
  const U32 ports = constants()->frontPanelPortsPerSystem();
  const auto holds = [&](U16 number, LagMapId id) {
    return topoShadow()->has(VlanId(number), ports + id.value());
  };
  const std::optional<U16> only = vlan ? std::optional(vlan.value()) : std::nullopt;
  bool ready = false;
  for (const LagMapId id : lagMapIdShadow()->doLetGo(only, holds)) {
    doClearLagMapIdShadow(id);
    ready |= lagMapIdPool()->doMarkSettled(id);
  }
  if (ready) doServeWaitingLags();
}

}  // namespace Hardware::KelpTopo
