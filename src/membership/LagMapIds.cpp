// A port-channel has a LAG map id from its first active member to its last, and the persistent
// shadow says which. One whose id was restored at start-up gives it back once the port map's LAG
// membership has been replayed without a member for it, as it would have done in a run: its VLANs
// drop its bit, and it is flushed there under its name.
//
// Members that no chip of ours carries count, so there may be more port-channels with members than
// ids. One that finds none ready is left out of its VLANs until an id is released and has settled,
// that is until every flush owed under it has been written; then the VLANs follow. Looking for one,
// the agent takes back the members that have left and are still to be processed; a port-channel
// that is left without any keeps its id only for a member that is still to join it, and gives it
// back when the LAG backlog runs dry if that one went elsewhere meanwhile.

#include "agentsm/AgentSm.h"
#include "backlog/LagDirs.h"
#include "backlog/VlanCodef.h"

namespace Hardware::KelpTopo {
namespace {

bool isActiveMemberOf(const AgentSm& sm, Fabra::IntfId port, Fabra::IntfId lag) {
  return sm.configuredLag(port) == lag && !sm.overridesLag(port);
}

/// Looks at the input as well, for the ports that haven't been processed yet.
bool hasActiveMember(const AgentSm& sm, Fabra::IntfId lag) {
  if (sm.lagConfigDir()->lagConfigHas(lag)) return true;
  for (const Fabra::IntfId port : sm.lagInputConfig()->phyIntfKeys()) {
    if (isActiveMemberOf(sm, port, lag)) return true;
  }
  return false;
}

/// Port-channels whose last member has left and is still to be processed give way to one that has
/// members.
void reclaimIdleIds(AgentSm& sm) {
  for (const auto& [port, lag] : sm.oldLagIterator()) {
    if (isActiveMemberOf(sm, port, lag)) continue;
    sm.doUndoLagMembership(port, /*updateBacklog=*/true);
    sm.doWithdrawRecordedStates(port, lag, {});
  }
  for (const Fabra::IntfId lag : sm.lagMapIdPool()->lagIntfIdToMappedIdKeys()) {
    if (!hasActiveMember(sm, lag)) sm.releaseLagMapId(lag);
  }
}

}  // namespace

void AgentSm::handleLagMapId(IntfId intf) {
  MOX_TRACE(8, "handleLagMapId intfId: ", intf);
  if (!isIntfLag(intf)) return;
  if (lagConfigDir()->lagConfigHas(intf)) {
    doMaybeAllocateLagMapId(intf);
  } else {
    releaseLagMapId(intf);
  }
}

void AgentSm::doMaybeAllocateLagMapId(IntfId intf) {
  MOX_TRACE(8, "doMaybeAllocateLagMapId intfId: ", intf);
  MOX_ASSERT(isIntfLag(intf), "isIntfLag( intfId )");
  if (const LagMapId id = lagIntfIdToMappedId(intf); !id.isNull()) {
    MOX_TRACE(5, "lag already has a mapped internal id ", id);
    return;
  }

  LagMapIdPool& pool = *lagMapIdPool();
  if (pool.readyLagMapIds() == 0) {
    reclaimIdleIds(*this);
    // It may have been waiting, and been served first; or its own members may have been among
    // those taken back.
    if (!lagIntfIdToMappedId(intf).isNull() || !lagConfigDir()->lagConfigHas(intf)) return;
  }
  const LagMapId id = pool.allocate(intf);
  if (id.isNull()) {
    if (pool.waitingLagEnq(intf)) {
      BLINK_TRACE(1, "no free lagMapId for ", intf, ", waiting behind ", pool.waitings() - 1,
                  " other lags");
    }
    return;
  }
  MOX_TRACE(5, "lagIntfIdToMappedId for ", intf, " is ", id);
  doPopulateLagMapIdShadow(id, intf);
}

void AgentSm::releaseLagMapId(IntfId intf) {
  MOX_TRACE(8, "releaseLagMapId intfId: ", intf);
  MOX_ASSERT(isIntfLag(intf), "isIntfLag( intfId )");
  const LagMapId id = lagIntfIdToMappedId(intf);
  if (id.isNull()) return;

  MOX_TRACE(5, "Freeing lagIntfIdToMappedId ", id, " intf ", intf);
  lagMapIdPool()->release(id, doReleaseLagMapIdShadow(id));
  doServeWaitingLags();
}

/// One that has lost its members meanwhile has given up its turn.
void AgentSm::doServeWaitingLags() {
  // Nothing is handed out while the agent is torn down.
  if (moxBeingDestroyed()) return;
  LagMapIdPool& pool = *lagMapIdPool();
  while (pool.readyLagMapIds() != 0) {
    const IntfId lag = pool.waitingLagDeq();
    if (!lag) return;
    if (!lagConfigDir()->lagConfigHas(lag)) continue;

    const LagMapId id = pool.allocate(lag);
    MOX_TRACE(5, "lagIntfIdToMappedId for ", lag, " is ", id);
    doPopulateLagMapIdShadow(id, lag);
    vlanCodef()->doQueue(vlansOf(lag).setBits());
  }
}

void AgentSm::doReleaseIdleLagMapIds() {
  for (const IntfId lag : lagMapIdPool()->lagIntfIdToMappedIdKeys()) {
    if (lagConfigDir()->lagConfigHas(lag)) continue;
    releaseLagMapId(lag);
    // Its VLANs were last computed with its id.
    vlanCodef()->doQueue(vlansOf(lag).setBits());
  }
}

}  // namespace Hardware::KelpTopo
