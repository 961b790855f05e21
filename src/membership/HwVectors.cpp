// What the main client asks of the chips for a VLAN. A port is in the VLAN's hardware vector when
// it forwards in the VLAN's topology, is a member, each by itself or through its port-channel, and
// the LAG mask doesn't take it out. An active LAG member forwards as its port-channel does,
// whatever the topology may still list for the port itself. The tag vector follows the
// configuration alone: it says how a port sends the VLAN, not whether it does.

#include "agentsm/AgentSm.h"
#include "backlog/LagDirs.h"

namespace Hardware::KelpTopo {
namespace {

bool forwards(const Bridging::Topology::TopoConfig* topo, Fabra::IntfId intf) {
  const Bridging::Topology::TopoPortConfig* port = topo ? topo->topoPortConfig(intf) : nullptr;
  return port && port->state() == Bridging::Topology::PortState::forwarding;
}

/// What a VLAN's hardware vector is made of, in the order in which the dump shows it.
struct HwPortParts {
  const BitVector& topoPortBits;
  Mox::Ptr<BitVector> expandedTopo;
  const BitVector& lagPortBits;
  const BitVector& vlanPortBits;
  Mox::Ptr<BitVector> expandedVlan;
  Mox::Ptr<BitVector> hwPortBits;
};

/// Makes the vectors that the computation keeps for the VLAN, the first time: its members, empty
/// unless it has a configuration, and its LAG mask, with every bit set.
void doMaybeCreateKeptVectors(AgentSm& sm, Bridging::VlanId vlan) {
  if (sm.doMake(AgentSm::memberPorts, vlan)) {
    MOX_TRACE(5, "No vlanPortBits vector for vlan ", vlan, ", creating");
  }
  if (!sm.lagPortBitVectorHas(vlan)) {
    MOX_TRACE(5, "No lagPortBits vector for vlan ", vlan, ", creating");
    sm.lagMaskOf(vlan);
  }
}

HwPortParts computeHwPortParts(AgentSm& sm, Bridging::VlanId vlan) {
  sm.doInitTopoPortBitVectorPerVlan(vlan);
  const BitVector* const topoPortBits = sm.topoPortBitVector(vlan);
  const BitVector* const topoLagPortBits = sm.topoLagPortBitVector(vlan);
  MOX_ASSERT(topoPortBits);
  MOX_ASSERT(topoLagPortBits);
  const Mox::Ptr<BitVector> expandedTopo = topoPortBits->clone();
  MOX_TRACE(5, "Expanding lag ports for topoPortBits for vlan ", vlan);
  sm.doExpandLagPorts(*expandedTopo, *topoLagPortBits, /*isTopo=*/true, vlan);

  sm.doInitVlanPortBitVectorPerVlan(vlan);
  const BitVector& vlanPortBits = *sm.vlanPortBitVector(vlan);
  const Mox::Ptr<BitVector> expandedVlan = vlanPortBits.clone();
  if (const BitVector* vlanLagPortBits = sm.vlanLagPortBitVector(vlan)) {
    MOX_TRACE(5, "Expanding lag ports for vlanPortBits for vlan ", vlan);
    sm.doExpandLagPorts(*expandedVlan, *vlanLagPortBits, /*isTopo=*/false, vlan);
    // Only the members of the VLAN's port-channels can get past the LAG mask.
    sm.doClearLagMembers(*expandedTopo, *vlanLagPortBits, vlan);
  }

  const BitVector& lagPortBits = sm.lagMaskOf(vlan);
  Mox::Ptr<BitVector> hwPortBits = expandedTopo->doAnd(*expandedVlan);
  hwPortBits->doAndEquals(lagPortBits);
  return {*topoPortBits, expandedTopo, lagPortBits, vlanPortBits, expandedVlan, hwPortBits};
}

/// Each vector goes to both traces a byte at a time, after a line that names it.
void dumpHwPortParts(Bridging::VlanId vlan, const HwPortParts& parts) {
  // What `doPrintBitVector` must skip to show the set bits, and to show the clear ones.
  constexpr U8 noneSet = 0x00;
  constexpr U8 allSet = 0xff;

  BLINK_TRACE(9, "printing set topoPortBits for vlan ", vlan);
  parts.topoPortBits.doPrintBitVector(noneSet);
  BLINK_TRACE(9, "printing set expandedTopoPortBits for vlan ", vlan);
  parts.expandedTopo->doPrintBitVector(noneSet);
  BLINK_TRACE(9, "printing unset lagPortBits for vlan ", vlan);
  parts.lagPortBits.doPrintBitVector(allSet);
  BLINK_TRACE(9, "printing set vlanPortBits for vlan ", vlan);
  parts.vlanPortBits.doPrintBitVector(noneSet);
  BLINK_TRACE(9, "printing set expandedVlanPortBits for vlan ", vlan);
  parts.expandedVlan->doPrintBitVector(noneSet);
  BLINK_TRACE(9, "printing hwVlanPortBits for vlan ", vlan);
  parts.hwPortBits->doPrintBitVector(noneSet);
}

}  // namespace

void AgentSm::doExpandLagPorts(BitVector& portBits, const BitVector& lagBits, bool isTopo,
                               VlanId vlan) const {
  MOX_TRACE(8, "doExpandLagPorts");
  const Bridging::Topology::TopoConfig* topo =
      isTopo ? brTopoConfig()->topoConfigOf(vlan) : nullptr;
  for (const U32 id : lagBits.setBits()) {
    const IntfId lag = lagMappedIdToIntfId(LagMapId(id));
    MOX_TRACE(5, "lag intf id is ", lag);
    if (isTopo && !forwards(topo, lag)) continue;
    for (const IntfId port : lagConfigDir()->membersOf(lag)) {
      MOX_TRACE(5, "Member port is ", port);
      if (const SpId spId = intfIdToSpId(port)) portBits.doSet(spId);
    }
  }
}

void AgentSm::doClearLagMembers(BitVector& portBits, const BitVector& lagBits, VlanId vlan) const {
  const Bridging::Topology::TopoConfig* topo = brTopoConfig()->topoConfigOf(vlan);
  for (const U32 id : lagBits.setBits()) {
    const IntfId lag = lagMappedIdToIntfId(LagMapId(id));
    if (forwards(topo, lag)) continue;
    for (const IntfId port : lagConfigDir()->membersOf(lag)) {
      if (const SpId spId = intfIdToSpId(port)) portBits.doClear(spId);
    }
  }
}

Mox::Ptr<BitVector> AgentSm::doCalculateHwPortBitVector(VlanId vlan) {
  const Blinklog::BlockTimerMsg timer(__func__);
  doMaybeCreateKeptVectors(*this, vlan);
  const HwPortParts parts = computeHwPortParts(*this, vlan);
  dumpHwPortParts(vlan, parts);
  return parts.hwPortBits;
}

Mox::Ptr<BitVector> AgentSm::doUpdateVlanPortTagBitVector(VlanId vlan) const {
  MOX_TRACE(8, "doUpdateVlanPortTagBitVector Vlan: ", vlan);
  const Blinklog::BlockTimerMsg timer(__func__);
  auto tagBits = constants()->newPortVector();
  const Bridging::VlanConfig* const config = brConfig()->vlanConfig(vlan);
  if (!config) {
    MOX_TRACE(5, "vlanConfig  has not yet been created");
    return tagBits;
  }

  for (const auto& [intf, tagged] : config->intfIterator()) {
    if (const KelpStatusCache* port = gen2PlusPort(intf)) {
      if (!tagged || port->spId == 0) continue;
      // The port carries the VLAN for its port-channel, so the port-channel's flag decides.
      if (isIntfLagMemberActive(intf) && config->intfHas(configuredLag(intf))) continue;
      MOX_TRACE(5, "Adding port ", intf, " portId ", port->spId, " to portBitVector");
      tagBits->doSet(port->spId);
    } else if (isIntfLag(intf)) {
      if (!tagged) continue;
      for (const IntfId port : lagConfigDir()->membersOf(intf)) {
        const SpId spId = intfIdToSpId(port);
        if (spId == 0) continue;
        MOX_TRACE(5, "Adding lag port ", port, " portId ", spId, " to portBitVector");
        tagBits->doSet(spId);
      }
    } else {
      MOX_TRACE(5, "Not Gen2Plus (Arad/Jericho) or Lag port, continue", intf);
    }
  }
  return tagBits;
}

void AgentSm::doProgramPortVlanInHw(VlanId vlan, const Mox::Ptr<BitVector>& hwPortBits,
                                    const Mox::Ptr<BitVector>& tagBits, bool verify) {
  MOX_TRACE(8, "doProgramPortVlanInHw Vlan: ", vlan);
  // First, because the request may complete before the post returns.
  doPopulateTopoPortPreShadow(vlan, verify);
  MOX_TRACE(4, "Creating xactConfig for vlan ", vlan, ", verify ", verify);
  xactConfigApp()->xactConfigIs(vlan, hwPortBits, hwPortBits, tagBits, XactConfig::Vector(),
                                verify);
}

}  // namespace Hardware::KelpTopo
