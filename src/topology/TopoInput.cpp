// Topologies, their ports and the status entries of both, as they come and go.

#include "backlog/TopoCodef.h"
#include "backlog/VlanCodef.h"
#include "topology/Reactors.h"

namespace Hardware::KelpTopo {

void AgentSm::MoxTopoConfig::onTopoPortConfig(IntfId port) {
  topoPortConfigFollow(port, notifier()->topoPortConfig(port));
}

void AgentSm::MoxTopoConfig::handleInitialized() {
  topoPortConfigFollowAll(notifier()->topoPortConfigIterator());
}

void AgentSm::MoxTopoStatus::onTopoPortStatus(IntfId port) {
  topoPortStatusFollow(port, notifier()->topoPortStatus(port));
}

void AgentSm::MoxTopoStatus::handleInitialized() {
  topoPortStatusFollowAll(notifier()->topoPortStatusIterator());
}

void AgentSm::MoxTopoStatus::MoxTopoPortStatus::handleInitialized() {
  const AgentSm& sm = owner().owner();
  if (!sm.initialized()) return;
  const Mox::Name& topoName = owner().notifier()->name();
  const IntfId port = notifier()->intfId();
  MOX_TRACE(8, "MoxTopoPortStatus::handleInitialized topo ", topoName, " port ", port);

  const MoxTopoConfig* const topo = sm.topoConfig(topoName);
  MOX_TRACE(5, "topoConfig is ", Mox::hex(reinterpret_cast<uintptr_t>(topo)));
  if (!topo) {
    MOX_TRACE(5, "no topoConfig, returning ");
  } else if (MoxTopoConfig::MoxTopoPortConfig* config = topo->topoPortConfig(port)) {
    config->handleState();
  } else {
    MOX_TRACE(5, "no topoPortConfig, returning ");
  }
}

void AgentSm::doInitTopoPortReactors() {
  for (const auto& topo : topoConfigIterator()) {
    for (const auto& port : topo.value->topoPortConfigIterator()) port.value->handleInitialized();
  }
  for (const auto& topo : topoStatusIterator()) {
    for (const auto& port : topo.value->topoPortStatusIterator()) port.value->handleInitialized();
  }
}

void AgentSm::doReplayTopoPortStates() {
  // First, so that a learning port waits too: its new place may still forward for another port.
  handleTopoConfig();
  for (const auto& topo : topoConfigIterator()) {
    for (const auto& port : topo.value->topoPortConfigIterator()) port.value->handleState();
  }
  // Ahead of the VLAN processor, which would otherwise compute the VLANs once more for this.
  topoCodef()->doProcessBacklog();
}

void AgentSm::handleTopoConfig(const Mox::Name& topoName) {
  MOX_TRACE(8, "handleTopoConfig topo: ", topoName);
  const MappedVlan* const mapped = topoToVlanMap()->mappedVlan(topoName);
  if (!mapped) {
    MOX_TRACE(5, "no mappedVlan, returning");
    return;
  }

  if (brTopoConfig()->topoConfigHas(topoName)) {
    MOX_TRACE(5, "topoConfig created. Mark topology dirty.");
  } else {
    MOX_TRACE(5, "topoConfig deleted ");
    for (const VlanId vlan : mapped->vlanKeys()) {
      MOX_TRACE(5, " deleting topo port bit vectors for vlan ", vlan);
      doDeleteTopoPortBitVectors(vlan);
    }
  }
  if (DirtyTopo* dirty = dirtyTopoDir()->topo(topoName)) dirty->portStateDelAll();
  // A deleted one too: its VLANs must stop forwarding.
  doQueueTopo(topoName);
}

void AgentSm::handleTopoConfig() {
  MOX_TRACE(8, "handleTopoConfig");
  for (const Mox::Name& name : brTopoConfig()->topoConfigKeys()) handleTopoConfig(name);
  for (const Mox::Name& name : topoToVlanMap()->mappedVlanKeys()) {
    if (!brTopoConfig()->topoConfigHas(name)) handleTopoConfig(name);
  }
}

void AgentSm::doQueueTopo(const Mox::Name& topoName) {
  topoBacklogDir()->topoBacklogIs(topoName, true);
  doScheduleTopoBacklogProcessing();
}

bool AgentSm::areVlansSettled(const Mox::Name& topoName) const {
  if (const MappedVlan* const mapped = topoToVlanMap()->mappedVlan(topoName)) {
    for (const VlanId vlan : mapped->vlanKeys()) {
      if (!vlanCodef()->isSettled(vlan)) return false;
    }
  }
  return true;
}

}  // namespace Hardware::KelpTopo
