// A port-channel has a LAG map id from its first active member to its last, and the persistent
// shadow says which. One whose id was restored at start-up keeps it without members too, so that it
// is still flushed from the VLANs that it left meanwhile.

#include "agentsm/AgentSm.h"
#include "backlog/LagDirs.h"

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

/// There are enough ids for the port-channels that have members, but not for restored ones on top,
/// nor for those whose last member has left and is still to be processed.
void reclaimIdleIds(AgentSm& sm) {
  for (const auto& [port, lag] : sm.oldLagIterator()) {
    if (!isActiveMemberOf(sm, port, lag)) sm.doUndoLagMembership(port, /*updateBacklog=*/true);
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

  if (lagMapIdPool()->freeLagMapIds() == 0) reclaimIdleIds(*this);
  const LagMapId id = lagMapIdPool()->allocate(intf);
  MOX_TRACE(5, "lagIntfIdToMappedId for ", intf, " is ", id);
  doPopulateLagMapIdShadow(id, intf);
}

void AgentSm::releaseLagMapId(IntfId intf) {
  MOX_TRACE(8, "releaseLagMapId intfId: ", intf);
  MOX_ASSERT(isIntfLag(intf), "isIntfLag( intfId )");
  const LagMapId id = lagIntfIdToMappedId(intf);
  if (id.isNull()) return;

  MOX_TRACE(5, "Freeing lagIntfIdToMappedId ", id, " intf ", intf);
  doClearLagMapIdShadow(id);
  lagMapIdPool()->release(id);
}

}  // namespace Hardware::KelpTopo
