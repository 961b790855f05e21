// Ports that are sent tagged whatever the clients ask. A port gets its tag bits as soon as it takes
// such a role. When the role ends, each bit stays for as long as a client or another role wants it.
#include "writer/TopoSchanSm.h"

namespace Hardware::KelpTopo {

// Records the role first, then retags the port in the VLANs of the default range. On removal that
// order is essential: isTagWanted reads mirrorDestPorts, and a bit still set there would keep the
// tag in every VLAN. A verify pass of an addition leaves the role unrecorded.
void TopoSchanSm::doWriteVlanTagForMirrorDest(SpId spId, Kelp::FapId fapId,
                                              Kelp::FapPortId fapPortId, bool add, bool verify) {
  MOX_TRACE(8, "doWriteVlanTagForMirrorDest");
  const Retag everyVlan{.fap = FapId(fapId.value()), .verify = verify};
  if (!(add && verify)) mirrorDestPorts().doSetVal(spId, add);
  BLINK_TRACE(4, "doWriteVlanTagForMirrorDest fapId:", fapId, " fapPortId:", fapPortId,
              " addFlag:", add);

  const bool written = doRetagPort(__func__, everyVlan, fapPortId, add);
  // Compares held-out ports with the role as just recorded, so it has to follow the update above.
  if (!verify) doAskMainClientAgain(vlansOutOfStepWithRole(spId));
  if (add) return;
  // Taken after the enqueue, so that the version covers the batch. A removal that changed no entry
  // leaves the port's version as it was.
  if (written) mirrorCmdRingEnqVersionIs(spId, cmdRingConfig()->enqueueVersion());
}

// Works like the mirror case, but the role holds in the one VLAN that muxId names, so both the
// retagging and the search for VLANs out of step are limited to it.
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
  // A VLAN gets its cable vector with its first port. A removal where there is no vector has no
  // role to clear, but still goes on to withdraw the tag.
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
  // The vector spans one FAP, so its bits are FAP-local port numbers, unlike the system-wide spId
  // of the role vectors.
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
  // Until every client has replayed, isTagWanted can't know all their wishes and might drop a tag
  // that one of them still needs. Such withdrawals are set aside under their system-wide number,
  // while additions go ahead at once.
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
    // Starts from the entry in the shadow, so ports that the change doesn't name keep their bits.
    const Mox::Ptr<BitVector> entry = shadows_.epniTx->entryData(change.fap, number);
    if (change.add) entry->doOrEquals(*change.add);
    // Decided VLAN by VLAN. If a port loses its mirror role while a client tags it in VLAN 10
    // only, and no other role wants it, VLAN 10 keeps the bit and the other VLANs in the range
    // lose it.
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

// Runs from handleReplayDone once all clients have replayed, so doRetag carries out the
// withdrawals instead of deferring them again. A port that has regained a role in the meantime
// keeps its tags, because isTagWanted judges by the present state.
void TopoSchanSm::doWithdrawDeferredTags() {
  for (U16 number = 0; number < kelpStatus()->maxFapsInSystem(); ++number) {
    const FapId fap(number);
    const Mox::Ptr<BitVector> ports = sliceOf(*deferredWithdrawals_, fap);
    if (!ports->isEmpty()) doRetag({.fap = fap, .withdraw = ports});
  }
  deferredWithdrawals_->doClear();
}

// Returns a copy, which callers may change: conflictsOf narrows it in place, and that must not
// touch the recorded mirror ports.
Mox::Ptr<BitVector> TopoSchanSm::mirrorAndVCablePorts(VlanId vlan) const {
  Mox::Ptr<BitVector> ports = mirrorDestPorts().clone();
  if (const BitVector* const cables = vCablePorts(vlan)) ports->doOrEquals(*cables);
  return ports;
}

// Reads the clients' stored requests, not the tag entry, which would still show the very bit in
// question. One client's tag is enough, even if the port isn't a member of the VLAN.
bool TopoSchanSm::isTagWanted(VlanId vlan, SpId port) const {
  if (isMirrorOrVCablePort(vlan, port) || recircPorts().data(port)) return true;
  for (const auto& client : appVlanBitVectorsIterator()) {
    if (client.value->isTagged(vlan, port)) return true;
  }
  return false;
}

}  // namespace Hardware::KelpTopo
