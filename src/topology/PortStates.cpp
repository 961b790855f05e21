// What a change to one port of a topology sets off. The protocol takes a published state as the
// word that the chips carry it, so as a rule the topology is queued and the state waits (see
// DirtyTopos.cpp). Two kinds of state need no programming: any state of a port that the agent
// doesn't program, and learning, which the chips don't tell from discarding, while the port stays
// listed.

#include "topology/Reactors.h"
#include "types/PortMapVersion.h"

namespace Hardware::KelpTopo {

using Bridging::Topology::TopoPortStatus;
using enum Bridging::Topology::PortState;

void AgentSm::MoxTopoConfig::MoxTopoPortConfig::handleInitialized() {
  if (!agentSm().initialized()) return;
  initialized_ = true;
  MOX_TRACE(8, "MoxTopoPortConfig::handleInitialized topo ", topoName(), " port ", port());
  handleState(/*listingChanges=*/true);
}

void AgentSm::MoxTopoConfig::MoxTopoPortConfig::handleRebind() {
  handleState();
  handleFlush();
}

void AgentSm::MoxTopoConfig::MoxTopoPortConfig::doCleanup() {
  MOX_TRACE(8, "doCleanup");
  if (initialized_ && !agentSm().moxBeingDestroyed()) handleState(/*listingChanges=*/true);
}

void AgentSm::MoxTopoConfig::MoxTopoPortConfig::handleState(bool listingChanges) {
  MOX_TRACE(8, "handleState");
  AgentSm& sm = agentSm();
  if (!initialized_) return;
  // Until the first port map is taken in, which replays this, there's no telling what the port is.
  if (sm.portMapVersionNumberHandled() == 0 && duePortMapVersion(*sm.kelpStatus(), 0)) return;

  MOX_TRACE(5, "topoName is ", topoName());
  Bridging::Topology::Inst::TopoStatus* const topoStatus =
      sm.brTopoStatus()->topoStatus(topoName());
  if (!topoStatus) {
    MOX_TRACE(5, "no topoStatus, returning ");
    if (const MappedVlan* mapped = sm.topoToVlanMap()->mappedVlan(topoName())) {
      for (const VlanId vlan : mapped->vlanKeys()) sm.doDeleteTopoPortBitVectors(vlan);
    } else {
      MOX_TRACE(5, "no mappedVlan for topoConfig, returning");
    }
    return;
  }

  TopoPortStatus* const status = topoStatus->topoPortStatus(port());
  if (!sm.isGen2PlusPort(port()) && !isIntfLag(port())) {
    MOX_TRACE(5, "Not Gen2Plus (Arad/Jericho) or Lag port, set state in topoPortStatus and return",
              port());
    doPublish(status);
    return;
  }

  MOX_TRACE(5, " topo ", topoName(), " port ", port(), " state is ", notifier()->state());
  // A port that the topology doesn't list is no member of its VLANs, but a native mapping may admit
  // it. So its entry changes the chips, even as learning.
  if (notifier()->state() == learning && !listingChanges && tryLearningWithoutProgramming(status)) {
    return;
  }

  // The VLANs that are still to be computed would no longer bear the recorded state out.
  if (DirtyTopo* dirty = sm.dirtyTopoDir()->topo(topoName())) dirty->portStateDel(port());
  MOX_TRACE(3, "marking topo ", topoName(), " dirty ");
  sm.doQueueTopo(topoName());
}

bool AgentSm::MoxTopoConfig::MoxTopoPortConfig::tryLearningWithoutProgramming(
    TopoPortStatus* status) {
  MOX_TRACE(5, "Skip processing stp state learning");
  DirtyTopo* const dirty = agentSm().dirtyTopoDir()->topo(topoName());
  if (PortState* recorded = dirty ? dirty->portState(port()) : nullptr) {
    MOX_TRACE(5, "Update the portState in dirtyTopo");
    if (recorded->state() == forwarding) return false;
    recorded->stateIs(learning);
    return true;
  }

  // Only while the topology is at rest does the published state say what the chips do.
  if (dirty || agentSm().topoBacklogDir()->topoBacklogHas(topoName())) return false;
  if (status && status->state() == forwarding) return false;
  // A status entry may be new, and a VLAN of the topology on its way may carry the port yet.
  if (!agentSm().areVlansSettled(topoName())) return false;
  // Until its change of LAG membership is processed, the VLANs carry the port as before.
  if (agentSm().intfsAwaitingLagChange().contains(port())) return false;
  MOX_TRACE(5, "Update topoPortStatus");
  doPublish(status);
  return true;
}

void AgentSm::MoxTopoConfig::MoxTopoPortConfig::doPublish(TopoPortStatus* status) const {
  if (!status) return;
  MOX_TRACE(5, "setting state to ", notifier()->state());
  status->stateIs(notifier()->state());
}

void AgentSm::MoxTopoConfig::MoxTopoPortConfig::handleFlush() {
  if (!initialized_) return;
  const U32 fdbFlush = notifier()->fdbFlush();
  MOX_TRACE(8, "handleFlush topo ", topoName(), " port ", port(), " flush state is ", fdbFlush);
  if (fdbFlush != 0) agentSm().doRequestFlush({}, port(), KelpTopoFlushTypes::flushTypeFdbFlush);
}

}  // namespace Hardware::KelpTopo
