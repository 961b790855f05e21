// Ports that are sent tagged whatever their membership: a mirror destination in every VLAN, and a
// virtual-cable port in its mux VLAN. The writer knows them by their place on the chips, so a port
// is withdrawn from the place at which it was added. A tear-down withdraws nothing: the chips go on
// forwarding while the agent is away.

#include "membership/Reactors.h"
#include "writer/TopoSchanSm.h"

namespace Hardware::KelpTopo {
namespace {

bool isMirrorKey(const Mox::String8& key) { return key.starts_with("MirrorDest"); }

}  // namespace

bool AgentSm::isMirrorDestination(const Interface::EthIntfStatus& status) {
  for (const Mox::String8& key : status.forwardingModelInputsKeys()) {
    if (isMirrorKey(key)) return true;
  }
  return false;
}

void AgentSm::MoxIntfMirrorStatus::handleInitialized() {
  MOX_TRACE(8, "handleInitialized");
  handleMirrorFwdModelInputs();
}

void AgentSm::MoxIntfMirrorStatus::handleRebind() {
  if (destination_ && !isMirrorDestination(*notifier())) destinationIs(false);
  handleMirrorFwdModelInputs();
}

void AgentSm::MoxIntfMirrorStatus::doCleanup() {
  MOX_TRACE(8, "doCleanup");
  if (destination_ && !owner().moxBeingDestroyed()) destinationIs(false);
}

void AgentSm::MoxIntfMirrorStatus::handleMirrorFwdModelInputs(const Mox::String8& key) {
  MOX_TRACE(8, "handleMirrorFwdModelInputs", notifier()->intfId(), ":", key);
  if (!isMirrorKey(key)) {
    MOX_TRACE(8, "not Mirroring destination port, ignore");
    return;
  }
  destinationIs(isMirrorDestination(*notifier()));
}

void AgentSm::MoxIntfMirrorStatus::handleMirrorFwdModelInputs() {
  MOX_TRACE(8, "handleMirrorFwdModelInputs");
  for (const Mox::String8& key : notifier()->forwardingModelInputsKeys()) {
    handleMirrorFwdModelInputs(key);
  }
}

void AgentSm::MoxIntfMirrorStatus::destinationIs(bool destination) {
  destination_ = destination;
  owner().updateTxTagTableForMirror(notifier()->intfId(), destination, /*verify=*/false);
}

void AgentSm::updateTxTagTableForMirror(IntfId destPortId, bool addFlag, bool verify) {
  MOX_TRACE(8, "updateTxTagTableForMirror Mirroring dest port: ", destPortId, " add:", addFlag,
            " verify:", verify);
  const KelpStatusCache* const port = kelpStatusCacheDir()->kelpStatusGen2Plus(destPortId);
  if (!port || port->spId == 0) {
    MOX_TRACE(8, "updateTxTagTableForMirror port:", destPortId, " no portmap info");
    return;
  }
  topoSchanSm()->doWriteVlanTagForMirrorDest(port->spId, port->fapId, port->fapPortId, addFlag,
                                             verify);
}

void AgentSm::verifyMirrorStatus(IntfId destPortId) {
  MOX_TRACE(8, "verifyMirrorStatus Mirroring dest port:", destPortId);
  updateTxTagTableForMirror(destPortId, /*addFlag=*/true, /*verify=*/true);
}

void AgentSm::updateTxTagTableForVCable(IntfId vcPortId, U16 muxId, bool addFlag, bool verify) {
  MOX_TRACE(8, "updateTxTagTableForVCable vCableIntf: ", vcPortId, " muxId:", muxId,
            " add:", addFlag, " verify:", verify);
  const KelpStatusCache* const port = kelpStatusCacheDir()->kelpStatusGen2Plus(vcPortId);
  if (!port || port->spId == 0) {
    MOX_TRACE(8, "updateTxTagTableForVCable port:", vcPortId, " no portmap info");
    return;
  }
  // The writer would raise, and so cut short the start-up or the replay that this is part of.
  if (muxId > VlanId::last) {
    BLINK_TRACE(1, "updateTxTagTableForVCable error, wrong muxId:", muxId,
                " on vCable port:", vcPortId);
    return;
  }
  topoSchanSm()->doWriteVlanTagForVCable(port->spId, port->fapId, port->fapPortId, muxId, addFlag,
                                         verify);
}

void AgentSm::doFollowVCable(IntfId port, bool verify) {
  const VirtualCable::VcableIntf cable = vCableStatus()->defaultEve(port);
  const U16 formerMuxId = muxIdDirDel(port);
  if (cable == VirtualCable::VcableIntf()) {
    updateTxTagTableForVCable(port, formerMuxId, /*addFlag=*/false, verify);
    return;
  }
  if (formerMuxId != 0 && formerMuxId != cable.id) {
    updateTxTagTableForVCable(port, formerMuxId, /*addFlag=*/false, verify);
  }
  muxIdDirIs(port, cable.id);
  updateTxTagTableForVCable(port, cable.id, /*addFlag=*/true, verify);
}

void AgentSm::handleVCableEve(IntfId intfId) {
  MOX_TRACE(8, "handleVCableEve vCableIntf: ", intfId);
  doFollowVCable(intfId, /*verify=*/false);
}

void AgentSm::handleVCableEve() {
  MOX_TRACE(8, "handleVCableEve");
  MOX_ASSERT(initialized());
  for (const IntfId port : vCableStatus()->defaultEveKeys()) handleVCableEve(port);
}

void AgentSm::verifyVCableStatus(IntfId vcPortId) {
  MOX_TRACE(8, "verifyVCableStatus vCableIntf: ", vcPortId);
  doFollowVCable(vcPortId, /*verify=*/true);
}

void AgentSm::doWithdrawTagsOfMovingPorts(const KelpStatusCacheDir& next) {
  const auto moves = [&](IntfId port) {
    const SpId spId = intfIdToSpId(port);
    return spId != 0 && spId != next.intfIdToSpId(port);
  };
  for (const auto& [port, muxId] : muxIdDirIterator()) {
    if (moves(port)) updateTxTagTableForVCable(port, muxId, /*addFlag=*/false, /*verify=*/false);
  }
  for (const auto& [port, mirror] : intfMirrorStatusIterator()) {
    if (mirror->isDestination() && moves(port)) {
      updateTxTagTableForMirror(port, /*addFlag=*/false, /*verify=*/false);
    }
  }
}

}  // namespace Hardware::KelpTopo
