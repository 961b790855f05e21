// What the main client does when the writer has finished one of its requests.
#include "agentsm/AgentSm.h"
#include "backlog/VlanCodef.h"

namespace Hardware::KelpTopo {

namespace {

/// The writer didn't take the request, because another client's was in flight, and that is what has
/// completed. Whoever the request drops is still in the chips, and would learn again after a flush.
bool wasPutOff(const XactConfig& request) {
  return request.dirty() &&
         request.cmdRingEnqueueVersion() == CmdRingConstants::invalidCmdRingVersion;
}

}  // namespace

void AgentSm::handleXactStatus(Bridging::VlanIdOrAnyOrNone vlanId) {
  MOX_TRACE(8, "handleXactStatus", " VlanId: ", vlanId);
  if (xactStatusApp()->xactStatusHas(vlanId)) doOnHwProgrammingDone(vlanId);
}

void AgentSm::doOnHwProgrammingDone(Bridging::VlanIdOrAnyOrNone key) {
  MOX_TRACE(8, "doOnHwProgrammingDone");
  if (key == Bridging::VlanIdOrAnyOrNone::none()) {
    // The mirror destinations or virtual cables have changed under the requests in flight, or the
    // ports that the writer holds out have changed under those of some VLANs.
    const Mox::Ptr<XactStatus> completion = xactStatusApp()->xactStatusDel(key);
    vlanCodef()->doQueue(xactConfigApp()->xactConfigKeys());
    vlanCodef()->doQueue(completion->vlansToAskAgain());
    return;
  }

  const VlanId vlan(key.value());
  const XactConfig* const xactConfig = xactConfigApp()->xactConfig(vlan);
  MOX_ASSERT(xactConfig);
  if (!wasPutOff(*xactConfig)) {
    const XactStatus* const completion = xactStatusApp()->xactStatus(key);
    if (!xactConfig->verify() && completion->heldOutPorts()) {
      doLeaveOutOfPreShadow(vlan, *completion->heldOutPorts());
    }
    doPopulateTopoPortPostShadow(vlan, xactConfig->verify());
  }
  // After a dirty request the chips are still behind: the port states wait for the next one.
  if (!xactConfig->dirty() && !vlanCodef()->doDeferPortStatus(vlan)) doUpdateTopoPortStatus(vlan);
  vlanCodef()->doRetire(vlan);
}

void AgentSm::handleXactTopoStateStatus(U32 spId) {
  MOX_TRACE(8, "handleXactTopoStateStatus", " spid: ", spId);
  if (xactTopoStateStatusDir()->xactTopoStateStatusDel(spId)) {
    xactTopoStateConfigDir()->xactTopoStateConfigDel(spId);
  }
  // A port whose state changed meanwhile has been waiting in the backlog for this.
  if (dirtyLagMember(kelpStatusCacheDir()->intfIdBySpId(static_cast<SpId>(spId)))) {
    doScheduleLagStatusBacklogProcessing();
  }
  // Or its place has lost its port meanwhile.
  doClearStpBlock(static_cast<SpId>(spId));
}

}  // namespace Hardware::KelpTopo
