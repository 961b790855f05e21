// Where every MAC flush enters: it is counted by its reason, and condensed.
#include "agentsm/AgentSm.h"
#include "completion/FlushSm.h"

namespace Hardware::KelpTopo {

// Counts before condensing, so a request that a wide flush already covers still raises the totals,
// and the requested and enqueued counts need not agree. This only stores the flush; a caller must
// also schedule the drain, as doRequestFlush does.
void AgentSm::processFlushRequest(Bridging::VlanIdOrNone vid, IntfId intf,
                                  KelpTopoFlushTypes flushType) {
  MOX_TRACE(8, "processFlushRequest(", vid, ", ", intf, ")");
  BLINK_TRACE(6, "Flush Request ", flushType, ": vlan ", vid, ", intfId ", intf);
  KelpTopoMiscStats& stats = *kelpTopoMiscStats();
  switch (flushType) {
    case KelpTopoFlushTypes::flushTypeFdbFlush: stats.numFdbFlushRequestedInc(1); break;
    case KelpTopoFlushTypes::flushTypeHwUpdate: stats.numHwUpdateFlushRequestedInc(1); break;
    default: stats.numOtherFlushRequestedInc(1);
  }
  stats.numTotalFlushRequestedInc(1);
  condensedFlushRequest()->add(vid, intf,
                               {.port = thresholdForFlushPort(), .vlan = thresholdForFlushVlan()});
}

void AgentSm::doRequestFlush(Bridging::VlanIdOrNone vid, IntfId intf,
                             KelpTopoFlushTypes flushType) {
  processFlushRequest(vid, intf, flushType);
  flushSm()->doScheduleFlush();
}

// Acts only while the agent is being destroyed, and skips the write if there is no flushSm to do
// it.
void AgentSm::moxZombieIs(bool zombie) {
  if (zombie && moxBeingDestroyed() && flushSm()) flushSm()->doWriteAll();
}

}  // namespace Hardware::KelpTopo
