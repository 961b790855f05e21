// VLANs entering and leaving the bridging configuration, and the watch on their backlog.

#include "agentsm/AgentSm.h"
#include "backlog/VlanCodef.h"
#include "backlog/VlanConfigSm.h"

namespace Hardware::KelpTopo {
namespace {

void beginBusyPeriod(KelpTopoPerfStats& stats, const Mox::Clock& clock) {
  stats.busyIs(true);
  const Mox::Seconds now = clock.now();
  if (stats.timeStartFirstEvent() == 0.0) stats.timeStartFirstEventIs(now);
  stats.timeStartCurrentEventIs(now);
  stats.numTimesCodefQEmptyInc(1);
}

void endBusyPeriod(KelpTopoPerfStats& stats, const Mox::Clock& clock) {
  stats.busyIs(false);
  const Mox::Seconds now = clock.now();
  stats.timeEndLastEventIs(now);
  stats.timeUsedInc(now - stats.timeStartCurrentEvent());
  MOX_TRACE(2, "StartCurrentEvent = ", stats.timeStartCurrentEvent(), ", now = ", now,
            ", timeUsed = ", stats.timeUsed());
}

}  // namespace

void AgentSm::handleVlanConfig(VlanId vid) {
  MOX_TRACE(8, "handleVlanConfig Vid: ", vid);
  MOX_ASSERT(initialized());
  if (const Bridging::VlanConfig* config = brConfig()->vlanConfig(vid)) {
    doMaybeCreateMemberVectors(vid);
    // The database may replace the entry by a new object: the VLAN's machine then follows that.
    if (VlanConfigSm* machine = vlanConfigSm(vid)) {
      machine->doFollowVlanConfig(config);
    } else {
      vlanConfigSmIs(vid, config, this);
    }
  } else {
    vlanPortBitVectorDel(vid);
    vlanLagPortBitVectorDel(vid);
    if (VlanConfigSm* const gone = vlanConfigSm(vid)) gone->doFlushPetraPorts();
    vlanConfigSmDel(vid);
  }
  vlanCodef()->doQueue(vid);
}

void AgentSm::handleVlanConfig() {
  MOX_TRACE(8, "handleVlanConfig");
  for (const VlanId vid : brConfig()->vlanConfigKeys()) handleVlanConfig(vid);
  // A VLAN that went while the agent was down may have left a FAP mask and nothing in the chips.
  for (const VlanId vid : vlanFapConfigDir()->vlanFapMaskKeys()) {
    if (!brConfig()->vlanConfigHas(vid)) handleVlanConfig(vid);
  }
}

void AgentSm::handleVlanBacklog(VlanId vlanId) {
  VlanBacklogDir& backlog = *vlanBacklogDir();
  const bool empty = backlog.vlanBacklogs() == 0;
  if (empty == backlog.vlanBacklogEmpty()) return;

  backlog.vlanBacklogEmptyIs(empty);
  KelpTopoPerfStats& stats = *kelpTopoPerfStats();
  if (empty) {
    BLINK_TRACE(2, "Vlan backlog processing : Idle");
    // Also when the measurement has been stopped since the period began.
    if (stats.busy()) endBusyPeriod(stats, *clock());
  } else {
    BLINK_TRACE(2, "Vlan backlog processing : Busy, Vlan ", vlanId);
    if (stats.enabled()) beginBusyPeriod(stats, *clock());
  }
}

}  // namespace Hardware::KelpTopo
