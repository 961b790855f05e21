/*
 * Turns each queued topology into work for the VLAN processor: its mapped VLANs are queued or
 * marked, and a dirty topo records them with the port states. A topology without mapped VLANs or
 * without a configuration loses its dirty topo instead. Every path through `serve` takes the
 * topology off the backlog and arms the VLAN processor.
 */
#include "backlog/TopoCodef.h"

#include "agentsm/AgentSm.h"
#include "backlog/VlanCodef.h"

namespace Hardware::KelpTopo {

TopoCodef::TopoCodef(const Mox::Clock* clock, TopoBacklogDir* topoBacklogDir, AgentSm* agentSm)
    : CodefBase(clock, {.name = "TopoCodef",
                        .startMessage = "start iterating over dirty topos ",
                        .countsSkipped = true}),
      topoBacklogDir_(topoBacklogDir),
      agentSm_(agentSm) {}

void TopoCodef::doProcessBacklog() {
  walk(
      topoBacklogDir()->topoBacklogKeys(), [this](const Mox::Name& name) { return serve(name); },
      [this](const Mox::Name& name) { topoBacklogDir()->topoBacklogDel(name); });
}

CodefBase::Outcome TopoCodef::serve(const Mox::Name& topoName) {
  BLINK_TRACE(3, "Serving topo ", topoName);
  const MappedVlan* const mapped = agentSm()->topoToVlanMap()->mappedVlan(topoName);
  // With no VLAN to work through, the port states are published directly, after the dirty topo is
  // gone.
  if (!mapped) {
    BLINK_TRACE(3, "No mapped vlans for topo ", topoName);
    doDrop(topoName);
    agentSm()->doPublishTopoPortStates(topoName);
    return Outcome::skipped;
  }

  // Comes before the configuration is looked up, so the VLANs are worked out again even when the
  // topology has none.
  doQueueVlans(*mapped);
  const Bridging::Topology::TopoConfig* const topo =
      agentSm()->brTopoConfig()->topoConfig(topoName);
  if (!topo) {
    BLINK_TRACE(3, "No topoConfig for topo ", topoName);
    doDrop(topoName);
    return Outcome::skipped;
  }

  doMakeDirty(*topo, *mapped);
  BLINK_TRACE(3, "Removing topo ", topoName, " from topoBacklogDir");
  topoBacklogDir()->topoBacklogDel(topoName);
  agentSm()->doScheduleVlanBacklogProcessing();
  return Outcome::served;
}

// With VLANs 10 and 20 mapped and `doMarkDirtyIfInFlight` true for 10, only 20 enters the backlog
// here.
void TopoCodef::doQueueVlans(const MappedVlan& mapped) {
  for (const Bridging::VlanId vlan : mapped.vlanKeys()) {
    // Now, or a request that completes before the VLAN's turn would pass for the awaited one.
    if (agentSm()->vlanCodef()->doMarkDirtyIfInFlight(vlan)) continue;
    agentSm()->vlanBacklogDir()->vlanBacklogIs(vlan, true);
  }
}

void TopoCodef::doMakeDirty(const Bridging::Topology::TopoConfig& topo, const MappedVlan& mapped) {
  BLINK_TRACE(3, "Creating the topo ", topo.name(), " in dirtyTopoDir ");
  const Mox::Ptr<DirtyTopo> dirty = agentSm()->dirtyTopoDir()->topoIs(topo.name());
  for (const Bridging::VlanId vlan : mapped.vlanKeys()) {
    MOX_TRACE(3, "Adding vlan ", vlan, " to dirtyTopo");
    BLINK_LOG(3, "Adding vlan ", vlan, " to dirtyTopoDir ");
    dirty->vlanIs(vlan, true);
  }
  // Runs after the loop, so that the entry passed on already holds the mapped VLANs.
  agentSm()->doRecordTopoPortStates(topo, *dirty);
}

void TopoCodef::doDrop(const Mox::Name& topoName) {
  MOX_TRACE(3, "Removing topo ", topoName, " from topoBacklog");
  topoBacklogDir()->topoBacklogDel(topoName);
  MOX_TRACE(3, "Removing topo ", topoName, " from dirtyTopDir");
  agentSm()->dirtyTopoDir()->topoDel(topoName);
  // Needed here too, as `serve` may have queued VLANs before finding no configuration and returns
  // without arming the processor itself.
  agentSm()->doScheduleVlanBacklogProcessing();
}

void AgentSm::doScheduleTopoBacklogProcessing() {
  MOX_TRACE(8, "doScheduleTopoBacklogProcessing");
  topoCodef()->doScheduleBacklogProcessing();
}

}  // namespace Hardware::KelpTopo
