// The two STP tables. A port's request is neither merged nor compared: it is always written.
#include "writer/TopoSchanSm.h"

namespace Hardware::KelpTopo {
namespace {

/// An IHP STP entry has two bits for each topology.
void setIngressState(BitVector& entry, U32 topo, PortIngressStpState state) {
  // The low bit of the state goes first: topology 3 uses bits 6 and 7 of the entry.
  const auto bits = static_cast<U32>(state);
  entry.doSetVal(2 * topo, (bits & 1) != 0);
  entry.doSetVal(2 * topo + 1, (bits & 2) != 0);
}

/// Where there are two ingress shadows, Arad's has fewer ports than a FAP may have.
FrescoHwTableBase* ingressShadowOf(const ShadowBlock& shadows, Kelp::FapPortId fapPortId) {
  // Takes the first shadow with an entry for the port. If the first had 100 entries and the second
  // 200, port 150 would come from the second, and port 200 would give null.
  const auto source = std::ranges::find_if(
      shadows.ihpStp, [&](FrescoHwTableBase* shadow) { return fapPortId < shadow->numEntries(); });
  return source == shadows.ihpStp.end() ? nullptr : *source;
}

}  // namespace

void TopoSchanSm::handleXactTopoStateConfig(U32 spId) {
  MOX_TRACE(8, "handleXactTopoStateConfig spid: ", spId);
  XactTopoStateConfig* const request = xactTopoStateConfigDir()->xactTopoStateConfig(spId);
  if (!request) return;
  doWriteStpTables(spId, request->topo(), FapId(request->fapId().value()), request->fapPortId(),
                   request->forwarding());
  // Read after the write has enqueued its commands, so that the version covers them.
  request->cmdRingEnqueueVersionIs(cmdRingConfig()->enqueueVersion());
}

// Changes one port's state in both directions: edits copies of the entries, passes the commands
// through the shadows, and enqueues both commands as one batch.
void TopoSchanSm::doWriteStpTables(U32 spId, U32 topo, FapId fap, Kelp::FapPortId fapPortId,
                                   bool forwarding) {
  MOX_TRACE(8, "doWriteStpTables");
  const Blinklog::BlockTimerMsg timer(__func__);
  BLINK_TRACE(4, "doWriteStpTables: spid ", spId);

  MOX_ASSERT(!shadows_.ihpStp.empty(), "false");
  const auto hasPort = [&](FrescoHwTableBase* shadow) { return fapPortId < shadow->numEntries(); };
  FrescoHwTableBase* const source = ingressShadowOf(shadows_, fapPortId);
  MOX_ASSERT(source, "portId < numEntries()");
  // The entry holds the port's other topologies too, so it is read first and only two of its bits
  // are replaced.
  const Mox::Ptr<BitVector> ingress = source->entryData(fap, fapPortId);
  setIngressState(*ingress, topo,
                  forwarding ? PortIngressStpState::ingressStateForward
                             : PortIngressStpState::ingressStateBlock);
  const Mox::Ptr<BitVector> egress = shadows_.epniStp->entryData(fap);
  // Here a set bit means blocked, the reverse of the forwarding flag. The entry has a bit for each
  // port of the FAP, and the others stay as they are.
  egress->doSetVal(fapPortId, !forwarding);

  const SchanAccel::Fapmask mask(fap);
  const auto ingressCmd =
      ihpStpIngressTableWriteCmdFactory(mask, kelpStatus(), fapPortId, topo, ingress);
  const auto egressCmd = epniStpTxTableWriteCmdFactory(mask, kelpStatus(), fapPortId, topo, egress);
  // Each ingress shadow that has the port takes the same command. They then agree on it, and it
  // doesn't matter that ingressShadowOf reads only the first.
  for (FrescoHwTableBase* const shadow : shadows_.ihpStp) {
    if (hasPort(shadow)) shadow->processWriteCmd(ingressCmd);
  }
  shadows_.epniStp->processWriteCmd(egressCmd);
  // The port has now been written explicitly, so isStpBlocked may go by the shadows again.
  stpPortsNotRestored_->doClear(spId);

  const Mox::Ptr<TopoStpSchanCmds> cmds = topoStpSchanCmdsFactory(spId);
  cmds->cmdEnq(ingressCmd);
  cmds->cmdEnq(egressCmd);
  doEnqueue(cmds);
}

// The order of the tests matters: the number must be within the system and fit a FapId before it
// is used to ask for the FAP's type.
bool TopoSchanSm::isOnProgrammedFap(SpId spId) const {
  const U32 number = spId / constants()->frontPanelPortsPerFap();
  return number < kelpStatus()->maxFapsInSystem() && number <= FapId::max().value() &&
         isGen2Plus(kelpStatus()->fapType(Kelp::FapId(number)));
}

// Marks the ports whose ingress shadow doesn't download to their FAP; they count as blocked until
// doWriteStpTables writes them. The vector is built anew, so a second run would also mark again
// ports that have been written since.
void TopoSchanSm::doFindStpPortsNotRestored() {
  const U32 portsPerFap = constants()->frontPanelPortsPerFap();
  stpPortsNotRestored_ = constants()->newPortVector();
  for (U32 spId = 0; spId < stpPortsNotRestored_->size(); ++spId) {
    if (!isOnProgrammedFap(static_cast<SpId>(spId))) continue;
    const FrescoHwTableBase* const ingress = ingressShadowOf(shadows_, spId % portsPerFap);
    if (ingress && !ingress->downloadsTo(FapId(spId / portsPerFap))) {
      stpPortsNotRestored_->doSet(spId);
    }
  }
}

// A port counts as open only if ingress forwards and the egress bit is clear. Ports off the
// programmed FAPs, or without an ingress entry, are reported as not blocked.
bool TopoSchanSm::isStpBlocked(SpId spId) const {
  if (!isOnProgrammedFap(spId)) return false;
  if (stpPortsNotRestored_->data(spId)) return true;
  const U32 portsPerFap = constants()->frontPanelPortsPerFap();
  const FapId fap(spId / portsPerFap);
  const Kelp::FapPortId fapPortId = spId % portsPerFap;
  const FrescoHwTableBase* const ingress = ingressShadowOf(shadows_, fapPortId);
  if (!ingress) return false;

  // Topology 0 has the lowest two bits of the ingress entry.
  const U32 state = ingress->entryBytes(fap, fapPortId)[0] & 3U;
  // Port 13 is bit 5 of byte 1 in the egress entry.
  const std::span<const U8> egress = shadows_.epniStp->entryBytes(fap, 0);
  return state != static_cast<U32>(PortIngressStpState::ingressStateForward) ||
         (egress[fapPortId / 8] >> fapPortId % 8 & 1) != 0;
}

// Indexed by system-wide port number, like the other port vectors, and owned by the caller as a
// fresh copy.
Mox::Ptr<BitVector> TopoSchanSm::stpBlockedPorts() const {
  Mox::Ptr<BitVector> blocked = constants()->newPortVector();
  for (U32 spId = 0; spId < blocked->size(); ++spId) {
    if (isStpBlocked(static_cast<SpId>(spId))) blocked->doSet(spId);
  }
  return blocked;
}

}  // namespace Hardware::KelpTopo
