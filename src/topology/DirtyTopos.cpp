// Port states that wait for the chips, and their publication.
//
// A topology's states are recorded at the moment when all of its VLANs are sent to be computed
// again, and a port's record is withdrawn by any change that would make those come out differently.
// So when the last awaited VLAN completes, the chips carry every state that is still recorded.
//
// A change of LAG membership makes them come out differently only once it is processed, which
// withdraws the records it concerns. Until then the chips carry the port as a member of what it
// has left, or as no member of what it has joined, so a record of the port or of those
// port-channels is held back, and the topology stays.
//
// A dirty topology awaits only VLANs that are mapped to it. One that awaits none is in the backlog,
// or holds states back.
//
// It also awaits VLAN translation's requests for the tags whose admission follows its VLANs: those
// translated into one of them, and the ids of those that a native mapping programs as tags.
// Translation names each such tag that it queues, also when the main client hands it a VLAN that it
// has served, and makes a topology at rest dirty for it alone. A request of the main client that
// completes as it is posted tells the topology only after that (see VlanCodef.h).

#include "agentsm/AgentSm.h"
#include "backlog/LagDirs.h"
#include "backlog/TopoDirs.h"

namespace Hardware::KelpTopo {
namespace {

/// Does nothing if the port has no status entry.
void publish(Bridging::Topology::Inst::Status& status, const Mox::Name& topoName,
             Fabra::IntfId port, Bridging::Topology::PortState state) {
  Bridging::Topology::Inst::TopoStatus* const topoStatus = status.topoStatus(topoName);
  MOX_TRACE(5, "topoStatus is ", Mox::hex(reinterpret_cast<uintptr_t>(topoStatus)));
  if (!topoStatus) return;
  Bridging::Topology::TopoPortStatus* const portStatus = topoStatus->topoPortStatus(port);
  MOX_TRACE(5, "topoPortStatus is ", Mox::hex(reinterpret_cast<uintptr_t>(portStatus)));
  if (!portStatus) return;
  MOX_TRACE(5, "Setting port ", port, " Stp state to ", state);
  portStatus->stateIs(state);
}

}  // namespace

void AgentSm::doRecordTopoPortStates(const Bridging::Topology::TopoConfig& topo,
                                     DirtyTopo& dirty) const {
  MOX_TRACE(5, "Marking port stp state in dirtyTopo");
  for (const auto& [port, config] : topo.topoPortConfigIterator()) {
    if (isGen2PlusPort(port) || isIntfLag(port)) {
      MOX_TRACE(5, "Setting port stp state for ", port, " in dirtyTopo for ", topo.name(), " to ",
                config->state());
      dirty.portStateIs(port)->stateIs(config->state());
    } else {
      MOX_TRACE(5, "Not Gen2Plus (Arad/Jericho) or Lag port, continue", port);
    }
  }
}

void AgentSm::doUpdateTopoPortStatus(VlanId vlan) {
  MOX_TRACE(8, "doUpdateTopoPortStatus");
  MOX_TRACE(3, "Updating TopoPortStatus");
  doStopAwaitingVlan(mappedTopo(vlan), vlan);
}

void AgentSm::doStopAwaitingVlan(const Mox::Name& topoName, VlanId vlan) {
  const Mox::Ptr<DirtyTopo> dirty = dirtyTopoDir()->topo(topoName);
  if (!dirty) return;
  MOX_TRACE(3, "Removing vlan ", vlan, " from dirtyTopo for ", topoName);
  dirty->vlanDel(vlan);
  if (dirty->vlans() > 0) return;
  doFinishDirtyTopo(topoName, *dirty);
}

void AgentSm::doWithdrawRecordedStates(IntfId port, IntfId formerLag, IntfId lag) {
  for (const Mox::Name& topoName : dirtyTopoDir()->topoKeys()) {
    const Mox::Ptr<DirtyTopo> dirty = dirtyTopoDir()->topo(topoName);
    bool withdrawn = false;
    for (const IntfId intf : {port, formerLag, lag}) {
      if (intf && dirty && dirty->portStateDel(intf)) withdrawn = true;
    }
    if (!withdrawn) continue;
    MOX_TRACE(3, "marking topo ", topoName, " dirty ");
    doQueueTopo(topoName);
  }
}

std::set<Fabra::IntfId> AgentSm::intfsAwaitingLagChange() const {
  std::set<IntfId> awaiting;
  // Every change of the input queues its port, which leaves the backlog only once processed.
  for (const IntfId port : lagBacklogDir()->lagBacklogKeys()) {
    const IntfId lag = activeLag(port);
    const IntfId formerLag = oldLag(port);
    if (lag == formerLag && !lagInputChanged(port)) continue;
    for (const IntfId intf : {port, formerLag, lag}) {
      if (intf) awaiting.insert(intf);
    }
  }
  return awaiting;
}

void AgentSm::doFinishHeldTopos() {
  for (const Mox::Name& topoName : dirtyTopoDir()->topoKeys()) {
    const Mox::Ptr<DirtyTopo> dirty = dirtyTopoDir()->topo(topoName);
    if (dirty && dirty->vlans() == 0 && dirty->portStates() > 0)
      doFinishDirtyTopo(topoName, *dirty);
  }
}

void AgentSm::doStopAwaitingTag(VlanId tag) {
  for (const Mox::Name& topoName : dirtyTopoDir()->topoKeys()) {
    const Mox::Ptr<DirtyTopo> dirty = dirtyTopoDir()->topo(topoName);
    if (!dirty || !dirty->tagHas(tag)) continue;
    MOX_TRACE(3, "Removing tag ", tag, " from dirtyTopo for ", topoName);
    dirty->tagDel(tag);
    if (dirty->vlans() == 0) doFinishDirtyTopo(topoName, *dirty);
  }
}

void AgentSm::doFinishDirtyTopo(const Mox::Name& topoName, DirtyTopo& dirty) {
  if (dirty.tags() > 0) {
    MOX_TRACE(3, "Topo ", topoName, " waits for ", dirty.tags(), " translated tags");
    return;
  }
  MOX_TRACE(3, "No more pending vlans for topo ", topoName, " updating topoPortStatus");
  const std::set<IntfId> held = intfsAwaitingLagChange();
  for (const auto& [port, recorded] : dirty.portStateIterator()) {
    if (held.contains(port)) {
      MOX_TRACE(3, "Holding back the state of ", port, " until its LAG change is processed");
      continue;
    }
    // Beforehand, or the port's next state, if that comes as the answer, would be lost with it.
    dirty.portStateDel(port);
    publish(*brTopoStatus(), topoName, port, recorded->state());
    MOX_TRACE(5, "Removing port ", port, " from dirtyTopo for ", topoName);
  }

  if (topoBacklogDir()->topoBacklog(topoName)) {
    MOX_TRACE(3, "Topo ", topoName, " saw another update while being processed.",
              " Do not remove topo from dirtyTopoDir.");
    doScheduleTopoBacklogProcessing();
  } else if (dirty.portStates() > 0) {
    MOX_TRACE(3, "Topo ", topoName, " holds ", dirty.portStates(), " states back");
  } else {
    MOX_TRACE(3, "Removing topo ", topoName, " from dirtyTopoDir ");
    dirtyTopoDir()->topoDel(topoName);
  }
}

void AgentSm::doPublishTopoPortStates(const Mox::Name& topoName) {
  const Bridging::Topology::TopoConfig* const topo = brTopoConfig()->topoConfig(topoName);
  if (!topo) return;
  for (const auto& [port, config] : topo->topoPortConfigIterator()) {
    publish(*brTopoStatus(), topoName, port, config->state());
  }
}

void AgentSm::handleDirtyTopo(const Mox::Name& topoName) {
  DirtyTopoDir& dir = *dirtyTopoDir();
  const bool empty = dir.topos() == 0;
  if (empty == dir.dirtyTopoEmpty()) return;

  dir.dirtyTopoEmptyIs(empty);
  if (empty) {
    BLINK_TRACE(2, "Dirty topo processing : Idle");
  } else {
    BLINK_TRACE(2, "Dirty topo processing : Busy, Topo name ", topoName);
  }
}

}  // namespace Hardware::KelpTopo
