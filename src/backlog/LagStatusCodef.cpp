/*
 * Works through the ports marked in `dirtyLagMember`, handing each to `serve`, which drops the
 * mark unless a transaction is still pending for the port's spId. Scheduling goes through the main
 * state machine, which also holds the marks.
 */
#include "backlog/LagStatusCodef.h"

#include "agentsm/AgentSm.h"

namespace Hardware::KelpTopo {

LagStatusCodef::LagStatusCodef(const Mox::Clock* clock, AgentSm* agentSm)
    : CodefBase(clock, {.name = "LagStatusCodef",
                        .startMessage = "start iterating over lag members",
                        .dryMessage = "no more work to do",
                        .countsSkipped = true}),
      agentSm_(agentSm) {}

void LagStatusCodef::doProcessBacklog() {
  walk(
      agentSm()->dirtyLagMemberKeys(), [this](Fabra::IntfId member) { return serve(member); },
      [this](Fabra::IntfId member) { agentSm()->dirtyLagMemberDel(member); });
}

CodefBase::Outcome LagStatusCodef::serve(Fabra::IntfId member) {
  const SpId spId = agentSm()->intfIdToSpId(member);
  BLINK_TRACE(3, "Serving member ", member);
  // An spId of 0 means that the port has no mapping, so the mark is dropped rather than met again
  // on every pass.
  if (spId == 0) {
    BLINK_TRACE(3, "No portMap for member ", member);
    agentSm()->dirtyLagMemberDel(member);
    return Outcome::skipped;
  }
  if (agentSm()->xactTopoStateConfigDir()->xactTopoStateConfigHas(spId)) {
    BLINK_TRACE(3, "xaction yet pending for spid ", spId);
    // Unlike the case above, this skip keeps the mark, which is what lets a later pass find the
    // port.
    return Outcome::skipped;
  }
  agentSm()->doSetStpState(member);
  agentSm()->dirtyLagMemberDel(member);
  return Outcome::served;
}

void AgentSm::doScheduleLagStatusBacklogProcessing() {
  MOX_TRACE(8, "doScheduleLagStatusBacklogProcessing");
  lagStatusCodef()->doScheduleBacklogProcessing();
}

}  // namespace Hardware::KelpTopo
