// The configured membership as bit vectors, both ways round.
//
// A VLAN's ports and LAGs are rebuilt for every computation. An interface's VLANs are kept up as it
// joins and leaves, and may hold too many: those that were deleted, and those that a port left
// while it was unmapped. That costs a needless recomputation at worst, for they only say which
// VLANs a change of LAG membership concerns.

#include "agentsm/AgentSm.h"

namespace Hardware::KelpTopo {

void AgentSm::doMaybeCreateMemberVectors(VlanId vlan) {
  doMake(memberPorts, vlan);
  doMake(memberLags, vlan);
}

void AgentSm::doInitVlanPortBitVectorPerVlan(VlanId vlan) {
  MOX_TRACE(8, "doInitVlanPortBitVectorPerVlan");
  const Blinklog::BlockTimerMsg timer(__func__);
  const Bridging::VlanConfig* const config = brConfig()->vlanConfig(vlan);
  if (!config) return;

  MOX_TRACE(5, "Vlan is ", vlan);
  BitVector& ports = doEmpty(memberPorts, vlan);
  BitVector& lags = doEmpty(memberLags, vlan);

  for (const IntfId intf : config->intfKeys()) {
    MOX_TRACE(5, "Adding port ", intf);
    if (isIntfLagMemberActive(intf)) {
      MOX_TRACE(5, "port ", intf, " is a member of lag ", configuredLag(intf),
                " skipping adding to portBitVector and continuing");
    } else {
      doSetIntfBit(ports, lags, intf);
    }
  }
}

BitVector& AgentSm::vlansOf(IntfId intf) {
  const bool lag = isIntfLag(intf);
  if (BitVector* vlans = lag ? portLagVlanBitVector(intf) : portVlanBitVector(intf)) return *vlans;

  MOX_TRACE(5, "portVlanBitVector does not exist for ", intf, " creating ");
  const auto vlans = BitVector::BitVectorIs(Constants::vlansPerSystem);
  lag ? portLagVlanBitVectorIs(intf, vlans) : portVlanBitVectorIs(intf, vlans);
  return *vlans;
}

void AgentSm::doInitPortVlanBitVector(bool queueAllVlans) {
  MOX_TRACE(8, "doInitPortVlanBitVector");
  const Blinklog::BlockTimerMsg timer(__func__);
  for (const auto& [vlan, config] : brConfig()->vlanConfigIterator()) {
    MOX_TRACE(5, "Vlan is ", vlan);
    for (const IntfId intf : config->intfKeys()) {
      MOX_TRACE(5, "Adding port ", intf);
      if (isIntfLag(intf) || isGen2PlusPort(intf)) vlansOf(intf).doSet(vlan.value());
    }
    if (queueAllVlans) vlanBacklogDir()->vlanBacklogIs(vlan, true);
  }
}

}  // namespace Hardware::KelpTopo
