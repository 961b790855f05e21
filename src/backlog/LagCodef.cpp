#include "backlog/LagCodef.h"

#include "agentsm/AgentSm.h"

namespace Hardware::KelpTopo {

LagCodef::LagCodef(const Mox::Clock* clock, LagBacklogDir* lagBacklogDir, AgentSm* agentSm)
    : CodefBase(clock, {.name = "LagCodef", .startMessage = "start iterating over dirty ports "}),
      lagBacklogDir_(lagBacklogDir),
      agentSm_(agentSm) {}

void LagCodef::doProcessBacklog() {
  walk(
      lagBacklogDir()->lagBacklogKeys(),
      [this](Fabra::IntfId port) {
        BLINK_TRACE(3, "Serving port ", port);
        agentSm()->doUpdateLagPortBitVector(port, /*updateBacklog=*/true);
        lagBacklogDir()->lagBacklogDel(port);
        // What waited for it may go out now, unless the VLANs computed meanwhile may have carried
        // it otherwise: then it has been withdrawn and is worked out again.
        agentSm()->doFinishHeldTopos();
        return Outcome::served;
      },
      [this](Fabra::IntfId port) { lagBacklogDir()->lagBacklogDel(port); });
}

/// Every port's membership has been applied, so a port-channel that holds an id without a member
/// held it for one that went elsewhere before its turn.
void LagCodef::handleBacklogDry() {
  if (lagBacklogDir()->lagBacklogs() == 0) agentSm()->doReleaseIdleLagMapIds();
}

void AgentSm::doScheduleLagBacklogProcessing() {
  MOX_TRACE(8, "doScheduleLagBacklogProcessing");
  lagCodef()->doScheduleBacklogProcessing();
}

}  // namespace Hardware::KelpTopo
