// The ports and the LAGs that forward in a VLAN's topology. The vectors are rebuilt for every
// computation of the VLAN; in one without a topology, nothing forwards.

#include "agentsm/AgentSm.h"

namespace Hardware::KelpTopo {

void AgentSm::doInitTopoPortBitVectorPerVlan(VlanId vlanId) {
  MOX_TRACE(8, "doInitTopoPortBitVectorPerVlan");
  const Blinklog::BlockTimerMsg timer(__func__);
  BitVector& ports = doEmpty(forwardingPorts, vlanId);
  BitVector& lags = doEmpty(forwardingLags, vlanId);

  const Bridging::Topology::TopoConfig* const topo = brTopoConfig()->topoConfigOf(vlanId);
  if (!topo) return;

  MOX_TRACE(5, " Initializng TopoPortBV for vlan ", vlanId, ", topo ", topo->name());
  for (const auto& [intf, config] : topo->topoPortConfigIterator()) {
    if (config->state() != Bridging::Topology::PortState::forwarding) continue;
    BLINK_TRACE(5, "port is forwarding, adding to topoPortBitVector ", intf);
    doSetIntfBit(ports, lags, intf);
  }
}

bool AgentSm::isListedAsBlocked(VlanId vlan, IntfId port) const {
  const Bridging::Topology::TopoConfig* const topo = brTopoConfig()->topoConfigOf(vlan);
  if (!topo) return false;
  // An active LAG member forwards as its port-channel does, whatever is listed for the port itself.
  const IntfId actor = isIntfLagMemberActive(port) ? configuredLag(port) : port;
  const Bridging::Topology::TopoPortConfig* const config = topo->topoPortConfig(actor);
  return config && config->state() != Bridging::Topology::PortState::forwarding;
}

void AgentSm::doDeleteTopoPortBitVectors(VlanId vlan) {
  topoPortBitVectorDel(vlan);
  topoLagPortBitVectorDel(vlan);
}

}  // namespace Hardware::KelpTopo
