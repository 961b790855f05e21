// The VLANs of each topology: the inverse of the configuration's map, so that a change to a
// topology reaches them all. A VLAN is in one set at most, whether or not it or the topology is
// configured, for either may be the next to come.

#include "agentsm/AgentSm.h"
#include "backlog/TopoDirs.h"
#include "backlog/VlanCodef.h"

namespace Hardware::KelpTopo {
namespace {

using Bridging::VlanId;

/// Empty when the VLAN is in no set.
Mox::Name findOldTopoName(const AgentSm& sm, VlanId vlan) {
  MOX_TRACE(5, "findOldTopoName( ", vlan, " )");
  Mox::Name name = sm.mappedTopo(vlan);
  MOX_TRACE(5, name.empty() ? " No old mapped topo" : "old mapped topo is ", name);
  return name;
}

void leave(AgentSm& sm, VlanId vlan, const Mox::Name& topoName) {
  MOX_TRACE(5, " deleting topo port bit vectors for vlan ", vlan);
  sm.doDeleteTopoPortBitVectors(vlan);

  MOX_TRACE(5, "Removing vlan ", vlan, " from topo ", topoName, " mappedVlan list");
  sm.mappedTopoDel(vlan);
  MappedVlan& mapped = *sm.topoToVlanMap()->mappedVlan(topoName);
  mapped.vlanDel(vlan);
  if (mapped.vlans() == 0) {
    MOX_TRACE(5, "Removing mappedVlan for topo ", topoName);
    sm.topoToVlanMap()->mappedVlanDel(topoName);
  }
}

void join(AgentSm& sm, VlanId vlan, const Mox::Name& topoName) {
  MOX_TRACE(5, "Adding vlan ", vlan, " to topo ", topoName, " mappedVlan list");
  sm.mappedTopoIs(vlan, topoName);
  sm.topoToVlanMap()->mappedVlanIs(topoName)->vlanIs(vlan, true);

  // The states that wait there speak for this VLAN too now.
  if (DirtyTopo* dirty = sm.dirtyTopoDir()->topo(topoName)) {
    dirty->vlanIs(vlan, true);
    sm.vlanCodef()->doMarkDirtyIfInFlight(vlan);
  }
}

}  // namespace

void AgentSm::handleVidToTopoMap(VlanId vid) {
  MOX_TRACE(8, "handleVidToTopoMap Vid: ", vid);
  MOX_ASSERT(initialized());
  MOX_TRACE(5, "Vlan is ", vid);
  const Bridging::Topology::TopoConfig* const topo = brTopoConfig()->vidToTopoMap(vid);
  const Mox::Name newName = topo ? topo->name() : Mox::Name();
  const Mox::Name oldName = findOldTopoName(*this, vid);
  const bool leaves = !oldName.empty() && oldName != newName;

  if (leaves) leave(*this, vid, oldName);
  if (!newName.empty()) join(*this, vid, newName);
  vlanCodef()->doQueue(vid);
  // Last, because it may publish, and whoever hears of that may change the map again.
  if (leaves) doStopAwaitingVlan(oldName, vid);
}

void AgentSm::handleVidToTopoMap() {
  MOX_TRACE(8, "handleVidToTopoMap");
  for (U16 id = VlanId::first; id <= VlanId::last; ++id) {
    const VlanId vid(id);
    if (brConfig()->vlanConfigHas(vid) || brTopoConfig()->vidToTopoMapHas(vid) ||
        mappedTopoHas(vid)) {
      handleVidToTopoMap(vid);
    }
  }
}

}  // namespace Hardware::KelpTopo
