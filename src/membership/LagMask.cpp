// Applying a port's LAG membership. An active member carries its port-channel's VLANs and no
// others, so its bit is cleared in the LAG mask of every VLAN that lists only the port itself.
// Processing a port first undoes whatever was done for it last time, and then applies the present
// input.

#include "agentsm/AgentSm.h"
#include "backlog/LagDirs.h"

namespace Hardware::KelpTopo {

BitVector& AgentSm::lagMaskOf(VlanId vlan) {
  if (BitVector* mask = lagPortBitVector(vlan)) return *mask;
  const auto mask = constants()->newPortVector();
  mask->doSetAll();
  lagPortBitVectorIs(vlan, mask);
  return *mask;
}

void AgentSm::doUpdateLagPortBitVectorForIntf(IntfId portIntfId, IntfId lagOrPortIntfId,
                                              const BitVector* vlanBitVector, bool add,
                                              bool updateBacklog) {
  BLINK_TRACE(8, "doUpdateLagPortBitVectorForIntf portIntfId ", portIntfId);
  const Blinklog::BlockTimerMsg timer(__func__);
  if (lagOrPortIntfId) {
    MOX_TRACE(5, "lagOrPortIntfId is ", lagOrPortIntfId);
    MOX_TRACE(5, isIntfLag(lagOrPortIntfId)
                     ? " lag port, setting vlanBitVector to portLagVlanBitVector"
                     : " phy port, setting vlanBitVector to portVlanBitVector");
    vlanBitVector = &vlansOf(lagOrPortIntfId);
  } else {
    MOX_TRACE(5, " lagOrPortIntfId is NULL ");
    MOX_ASSERT(vlanBitVector);
  }

  MOX_TRACE(5, "Iterating over vlanBitVector");
  const SpId spId = intfIdToSpId(portIntfId);
  for (const U32 bit : vlanBitVector->setBits()) {
    const VlanId vlan(bit);
    MOX_TRACE(5, "Vlan is ", vlan);
    if (!lagPortBitVectorHas(vlan)) {
      MOX_TRACE(5, "No lagPortBitVector for vlan ", vlan, " creating ");
    }
    BitVector& mask = lagMaskOf(vlan);
    MOX_TRACE(5, " port is ", portIntfId, " portId is ", spId);
    if (spId != 0) {
      MOX_TRACE(5, add ? " adding portId " : " removing portId ", spId,
                add ? " to vlan " : " from vlan ", vlan, " lagPortBitVector ");
      mask.doSetVal(spId, add);
    }
    if (updateBacklog) vlanBacklogDir()->vlanBacklogIs(vlan, true);
  }
}

void AgentSm::doUpdateLagPortBitVector(IntfId portIntfId, bool updateBacklog) {
  BLINK_TRACE(8, "doUpdateLagPortBitVector portIntfId ", portIntfId);
  const Blinklog::BlockTimerMsg timer(__func__);
  const IntfId formerLag = doUndoLagMembership(portIntfId, updateBacklog);
  const IntfId lag = activeLag(portIntfId);
  // A change that the input took back has still passed through the VLANs computed meanwhile.
  const bool inputChanged = lagInputChangedDel(portIntfId);
  if (lag != formerLag || inputChanged) doWithdrawRecordedStates(portIntfId, formerLag, lag);
  if (lag) {
    lagConfigDir()->lagConfigIs(lag)->intfIs(portIntfId, true);
    // Only now, so that a port-channel that keeps its one member keeps its id. The former one is
    // first, in case the new one needs its id.
    handleLagMapId(formerLag);
    handleLagMapId(lag);
    doApplyLagMask(portIntfId, lag, updateBacklog);
  } else {
    MOX_TRACE(5, " Intf ", portIntfId,
              " not a member of lag, adding port to its vlans and returning");
    handleLagMapId(formerLag);
    doUpdateLagPortBitVectorForIntf(portIntfId, portIntfId, nullptr, /*add=*/true, updateBacklog);
  }
  doScheduleVlanBacklogProcessing();
}

Fabra::IntfId AgentSm::doUndoLagMembership(IntfId port, bool updateBacklog) {
  const IntfId lag = oldLagDel(port);
  if (!lag) return lag;

  MOX_TRACE(5, "Adding port to the old lag's vlan lagBitVector");
  // A VLAN that the port-channel has joined since may have been computed with this port in it.
  const auto lagVlans = oldLagVlan()->lagVlanDel(port)->lagVlanBitVector()->doOr(vlansOf(lag));
  doUpdateLagPortBitVectorForIntf(port, {}, lagVlans.get(), /*add=*/true, updateBacklog);

  MOX_TRACE(5, "Adding port to its old vlan lagBitVector");
  const Mox::Ptr<PortVlan> own = oldPortVlan()->portVlanDel(port);
  doUpdateLagPortBitVectorForIntf(port, {}, own->portVlanBitVector(), /*add=*/true, updateBacklog);

  LagConfig& lagConfig = *lagConfigDir()->lagConfig(lag);
  lagConfig.intfDel(port);
  if (lagConfig.intfs() == 0) {
    lagConfigDir()->lagConfigDel(lag);
    // Whoever takes its last member back, it has nothing more to wait for.
    lagMapIdPool()->waitingLagDel(lag);
  }
  return lag;
}

void AgentSm::doApplyLagMask(IntfId port, IntfId lag, bool updateBacklog) {
  oldLagIs(port, lag);
  MOX_TRACE(5, "Setting lagVlanBitVector for port: ", port, " lag: ", lag);
  oldLagVlan()->lagVlanIs(port)->lagVlanBitVectorIs(vlansOf(lag).clone());
  MOX_TRACE(5, "Setting portVlanBitVector for port: ", port, " lag: ", lag);
  oldPortVlan()->portVlanIs(port)->portVlanBitVectorIs(vlansOf(port).clone());

  // In this order, so that a VLAN that lists both keeps the port.
  BLINK_TRACE(5, "Port is member of lag ", lag);
  MOX_TRACE(5, "Removing port from its own vlans");
  doUpdateLagPortBitVectorForIntf(port, port, nullptr, /*add=*/false, updateBacklog);
  MOX_TRACE(5, "Adding port to lag's vlans");
  doUpdateLagPortBitVectorForIntf(port, lag, nullptr, /*add=*/true, updateBacklog);
}

void AgentSm::doInitLagPortBitVector(bool updateBacklog) {
  MOX_TRACE(8, "doInitLagPortBitVector");
  const Lag::Input::Config& input = *lagInputConfig();
  // A port that has left the input, and whose turn in the LAG backlog hasn't come yet, still has
  // its former port-channel to leave.
  for (const IntfId port : oldLagKeys()) {
    if (!input.phyIntfHas(port)) doUpdateLagPortBitVector(port, updateBacklog);
  }
  for (const IntfId port : input.phyIntfKeys()) doUpdateLagPortBitVector(port, updateBacklog);
}

}  // namespace Hardware::KelpTopo
