// A port-channel has a LAG map id from its first active member to its last, and the persistent
// shadow says which. One whose id was restored at start-up keeps it without members too, so that it
// is still flushed from the VLANs that it left meanwhile.
//
// Unmapped members count, so there may be more port-channels with members than ids. One that finds
// none is left out of its VLANs until an id is released; then the VLANs follow.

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

/// Restored port-channels without members, and those whose last member has left and is still to be
/// processed, give way to one that has members.
void reclaimIdleIds(AgentSm& sm) {
  for (const auto& [port, lag] : sm.oldLagIterator()) {
    if (!isActiveMemberOf(sm, port, lag)) sm.doUndoLagMembership(port, /*updateBacklog=*/true);
  }
  for (const Fabra::IntfId lag : sm.lagMapIdPool()->lagIntfIdToMappedIdKeys()) {
    if (!hasActiveMember(sm, lag)) sm.releaseLagMapId(lag);
  }
}

/// In the order in which they asked. One that has lost its members meanwhile has given up its turn.
void serveWaitingLags(AgentSm& sm) {
  LagMapIdPool& pool = *sm.lagMapIdPool();
  while (pool.freeLagMapIds() != 0) {
    const Fabra::IntfId lag = pool.waitingLagDeq();
    if (!lag) return;
    if (!sm.lagConfigDir()->lagConfigHas(lag)) continue;

    const LagMapId id = pool.allocate(lag);
    MOX_TRACE(5, "lagIntfIdToMappedId for ", lag, " is ", id);
    sm.doPopulateLagMapIdShadow(id, lag);
    sm.vlanCodef()->doQueue(sm.vlansOf(lag).setBits());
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
  if (pool.freeLagMapIds() == 0) {
    reclaimIdleIds(*this);
    // It may have been waiting, and been served first.
    if (!lagIntfIdToMappedId(intf).isNull()) return;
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
  if (id.isNull()) {
    lagMapIdPool()->waitingLagDel(intf);
    return;
  }

  MOX_TRACE(5, "Freeing lagIntfIdToMappedId ", id, " intf ", intf);
  doReleaseLagMapIdShadow(id);
  lagMapIdPool()->release(id);
  serveWaitingLags(*this);
}

}  // namespace Hardware::KelpTopo
