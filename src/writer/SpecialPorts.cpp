// Ports that are sent tagged whatever the clients ask. A port gets its tag bits as soon as it takes
// such a role. When the role ends, each bit stays for as long as a client or another role wants it.
#include "writer/TopoSchanSm.h"

namespace Hardware::KelpTopo {

void TopoSchanSm::doWriteVlanTagForMirrorDest(SpId spId, Kelp::FapId fapId,
                                              Kelp::FapPortId fapPortId, bool add, bool verify) {
  MOX_TRACE(8, "doWriteVlanTagForMirrorDest");
  const Retag everyVlan{.fap = FapId(fapId.value()), .verify = verify};
  if (!(add && verify)) mirrorDestPorts().doSetVal(spId, add);
  BLINK_TRACE(4, "doWriteVlanTagForMirrorDest fapId:", fapId, " fapPortId:", fapPortId,
              " addFlag:", add);

  const bool written = doRetagPort(__func__, everyVlan, fapPortId, add);
  if (!verify) doAskMainClientAgain(vlansOutOfStepWithRole(spId));
  if (add) return;
  if (written) mirrorCmdRingEnqVersionIs(spId, cmdRingConfig()->enqueueVersion());
}

void TopoSchanSm::doWriteVlanTagForVCable(SpId spId, Kelp::FapId fapId, Kelp::FapPortId fapPortId,
                                          U16 muxId, bool add, bool verify) {
  MOX_TRACE(8, "doWriteVlanTagForVCable");
  if (muxId == 0) {
    BLINK_TRACE(1, "doWriteVlanTagForVCable error, wrong muxId:", muxId, " on vCable port:", spId);
    return;
  }
  // Checked before it serves as a key: beyond the VLANs lie the keys of the recirculation ports.
  const VlanId vlan(muxId);
  const Retag muxVlan{.fap = FapId(fapId.value()), .first = vlan, .last = vlan, .verify = verify};
  if (add && !verify) {
    if (!vCablePorts(vlan)) vtPortBitVectorIs(muxId, constants()->newPortVector());
    vCablePorts(vlan)->doSet(spId);
  } else if (!add && vCablePorts(vlan)) {
    vCablePorts(vlan)->doClear(spId);
  }
  BLINK_TRACE(4, "doWriteVlanTagForVCable fapId:", fapId, " fapPortId:", fapPortId,
              " addFlag:", add, " muxId:", muxId);

  const bool written = doRetagPort(__func__, muxVlan, fapPortId, add);
  if (!verify) doAskMainClientAgain(vlansOutOfStepWithRole(spId, vlan, vlan));
  if (add) return;
  if (written) vCableCmdRingEnqVersionIs(spId, cmdRingConfig()->enqueueVersion());
}

/// Makes `change` add or withdraw one port, and tells whether a batch was enqueued.
bool TopoSchanSm::doRetagPort(const char* operation, Retag change, Kelp::FapPortId fapPortId,
                              bool add) {
  const Mox::Ptr<BitVector> port = BitVector::BitVectorIs(constants()->frontPanelPortsPerFap());
  port->doSet(fapPortId);
  (add ? change.add : change.withdraw) = port;

  const U32 vlans = doRetag(change);
  if (vlans == 0) {
    MOX_TRACE(4, operation, " no Hw update for fapPortId:", fapPortId, " in fapId:", change.fap);
    BLINK_LOG(4, " no Hw update for  FapId:", change.fap, " FapPortId: ", fapPortId);
    return false;
  }
  MOX_TRACE(4, operation, " setVlanTag for fapPortId:", fapPortId, " in fapId:", change.fap,
            " for number of vlan: ", vlans);
  BLINK_LOG(4, " setVlanTag for FapId:", change.fap, " FapPortId: ", fapPortId,
            " number of Vlan:", vlans);
  return true;
}

/// Enqueues the entries that change as one batch, if there are any, and returns their number.
U32 TopoSchanSm::doRetag(const Retag& change) {
  kelpTopoMiscStats()->numHwXactRequestedInc(1);
  std::vector<Kelp::FapPortId> withdrawn;
  if (change.withdraw) {
    for (const Kelp::FapPortId port : change.withdraw->setBits()) {
      if (isReplayDone()) {
        withdrawn.push_back(port);
      } else {
        deferredWithdrawals_->doSet(spIdOf(change.fap, port));
      }
    }
  }

  const Mox::Ptr<TopoSchanCmds> cmds = topoSchanCmdsFactory(U16{0});
  for (U16 number = change.first.value(); number <= change.last.value(); ++number) {
    const VlanId vlan(number);
    const Mox::Ptr<BitVector> entry = shadows_.epniTx->entryData(change.fap, number);
    if (change.add) entry->doOrEquals(*change.add);
    for (const Kelp::FapPortId port : withdrawn) {
      if (!isTagWanted(vlan, spIdOf(change.fap, port))) entry->doClear(port);
    }
    if (checkAndUpdateHwShadowVlanTag(change.fap, vlan, *entry, change.verify)) {
      programVlanTagTables(*cmds, change.fap, vlan, entry);
    }
  }
  if (cmds->cmds() > 0) doEnqueue(cmds);
  return cmds->cmds();
}

void TopoSchanSm::doWithdrawDeferredTags() {
  for (U16 number = 0; number < kelpStatus()->maxFapsInSystem(); ++number) {
    const FapId fap(number);
    const Mox::Ptr<BitVector> ports = sliceOf(*deferredWithdrawals_, fap);
    if (!ports->isEmpty()) doRetag({.fap = fap, .withdraw = ports});
  }
  deferredWithdrawals_->doClear();
}

std::vector<Bridging::VlanId> TopoSchanSm::vlansOutOfStepWithRole(SpId port, VlanId first,
                                                                  VlanId last) const {
  std::vector<VlanId> vlans;
  const bool mirror = mirrorDestPorts().data(port);
  const U32 perFap = constants()->frontPanelPortsPerFap();
  const FapId fap(static_cast<U16>(port / perFap));
  const U32 bit = port % perFap;
  for (U16 number = first.value(); number <= last.value(); ++number) {
    const VlanId vlan(number);
    const Mox::Ptr<const BitVector> held = heldOut(vlan);
    const bool isHeldOut = held && held->data(port);
    // A port that is neither held out nor in the entry can't be a member that is to leave.
    const std::span<const U8> entry = shadows_.ihpVlan->entryBytes(fap, number);
    if (!isHeldOut && !(entry[bit / 8] >> bit % 8 & 1)) continue;
    const BitVector* const cables = vCablePorts(vlan);
    const bool role = mirror || (cables && cables->data(port));
    if ((role && isTaggedMember(vlan, port)) != isHeldOut) vlans.push_back(vlan);
  }
  return vlans;
}

/// A port that the writer leaves out, or lets back in, without the main client's request has left
/// or joined the VLAN all the same. The main client's next request of the VLAN hears of it at its
/// completion, flushes the ports that have left, and so keeps its records as the chips are.
void TopoSchanSm::doAskMainClientAgain(const std::vector<VlanId>& vlans) {
  if (vlans.empty()) return;
  for (const VlanId vlan : vlans) askAgain_.insert(vlan.value());
  XactStatusApp* const mainClient = xactStatusAppDir()->xactStatusApp(AppId::appKelpTopoAgentSm);
  if (mainClient && !mainClient->xactStatusHas(Bridging::VlanIdOrAnyOrNone::none())) {
    mainClient->xactStatusIs(Bridging::VlanIdOrAnyOrNone::none());
  }
}

std::vector<Bridging::VlanId> TopoSchanSm::doTakeVlansToAskAgain() {
  std::vector<VlanId> vlans;
  for (const U16 vlan : std::exchange(askAgain_, {})) vlans.emplace_back(vlan);
  return vlans;
}

Mox::Ptr<const BitVector> TopoSchanSm::heldOut(VlanId vlan) const {
  const auto held = heldOut_.find(vlan.value());
  return held == heldOut_.end() ? nullptr : held->second;
}

/// As the clients' last requests merge: a member of one that none excludes, and tagged by one.
bool TopoSchanSm::isTaggedMember(VlanId vlan, SpId port) const {
  bool tagged = false;
  bool member = false;
  for (const auto& client : appVlanBitVectorsIterator()) {
    const AppVlanBitVectors::PortBits bits = client.value->bitsOf(vlan, port);
    if (bits.excluded) return false;
    tagged |= bits.tagged;
    member |= bits.member;
  }
  return tagged && member;
}

Mox::Ptr<BitVector> TopoSchanSm::mirrorAndVCablePorts(VlanId vlan) const {
  Mox::Ptr<BitVector> ports = mirrorDestPorts().clone();
  if (const BitVector* const cables = vCablePorts(vlan)) ports->doOrEquals(*cables);
  return ports;
}

bool TopoSchanSm::isTagWanted(VlanId vlan, SpId port) const {
  const BitVector* const cables = vCablePorts(vlan);
  if (mirrorDestPorts().data(port) || (cables && cables->data(port)) || recircPorts().data(port)) {
    return true;
  }
  for (const auto& client : appVlanBitVectorsIterator()) {
    if (client.value->isTagged(vlan, port)) return true;
  }
  return false;
}

}  // namespace Hardware::KelpTopo
