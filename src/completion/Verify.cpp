// The verify pass: every VLAN's ports are worked out a second way, straight from the configuration,
// and the writer compares the result with its shadows. The first disagreement stops the process.
// Nothing is written to the chips or to the persistent records.
#include "agentsm/AgentSm.h"
#include "backlog/LagDirs.h"
#include "backlog/TopoDirs.h"
#include "backlog/VlanCodef.h"
#include "writer/TopoSchanSm.h"

namespace Hardware::KelpTopo {

namespace {

using Bridging::VlanId;
using Bridging::Topology::TopoConfig;
using Fabra::IntfId;

/// The ports of one VLAN, found without the member vectors and the LAG mask. A LAG map id only
/// decides whether a port-channel counts at all: one that waits for an id carries no VLAN yet.
class ExpectedPorts {
 public:
  ExpectedPorts(const AgentSm& agentSm, VlanId vlan)
      : agentSm_(agentSm),
        topo_(agentSm.brTopoConfig()->topoConfigOf(vlan)),
        bits_(agentSm.constants()->newPortVector()) {
    const Bridging::VlanConfig* const config = agentSm.brConfig()->vlanConfig(vlan);
    // Without a configuration or a topology the set stays empty, so a VLAN that is still
    // programmed but no longer configured passes only if the main calculation finds no ports for
    // it either.
    if (!config || !topo_) return;

    MOX_TRACE(7, "TopoConfig for Vlan ", vlan, " is ", topo_);
    dirtyTopo_ = agentSm.dirtyTopoDir()->topo(topo_->name());
    MOX_TRACE(7, " dirtyTopo is ", dirtyTopo_);
    for (const IntfId intf : config->intfKeys()) {
      MOX_TRACE(7, "Looking at intf ", intf);
      const bool forwarding = forwards(intf);
      MOX_TRACE(7, "stateForwarding set to ", forwarding);
      isIntfLag(intf) ? addLag(intf, forwarding) : addPhyPort(intf, forwarding);
    }
  }

  const BitVector& bits() const { return *bits_; }

 private:
  // Once the topology has a dirty entry, only the states recorded there count: a port without one
  // doesn't forward, even if its configuration says forwarding. The configuration decides only
  // while there is no such entry.
  bool forwards(IntfId intf) const {
    constexpr auto forwarding = Bridging::Topology::PortState::forwarding;
    if (dirtyTopo_) {
      const PortState* const recorded = dirtyTopo_->portState(intf);
      return recorded && recorded->state() == forwarding;
    }
    const auto* const config = topo_->topoPortConfig(intf);
    MOX_TRACE(7, "topoPortConfig is ", config);
    return config && config->state() == forwarding;
  }

  // An active member counts through its port-channel, in addLag(), with the port-channel's state.
  // Adding it here as well would let its own state put it in the set while the port-channel isn't
  // forwarding.
  void addPhyPort(IntfId port, bool forwarding) {
    MOX_TRACE(7, "Phy port");
    if (agentSm_.isIntfLagMemberActive(port)) {
      MOX_TRACE(7, "port ", port, " is a member of lag ", agentSm_.configuredLag(port),
                " skipping adding to portBitVector and continuing");
    } else if (forwarding) {
      add(port);
    }
  }

  // The port-channel itself gets no bit; its members do, all under its one state. With three
  // members of which one has no system port id, a forwarding port-channel adds two bits.
  void addLag(IntfId lag, bool forwarding) {
    MOX_TRACE(7, "Lag Interface", lag);
    if (agentSm_.lagIntfIdToMappedId(lag).isNull()) return;
    for (const IntfId member : agentSm_.lagConfigDir()->membersOf(lag)) {
      MOX_TRACE(7, "member port ", member, " portId ", agentSm_.intfIdToSpId(member));
      if (forwarding) add(member);
    }
  }

  void add(IntfId port) {
    const SpId spId = agentSm_.intfIdToSpId(port);
    // Zero means that the port has no system port id; without this check, all such ports would
    // share bit 0.
    if (spId == 0) return;
    MOX_TRACE(7, "Adding port ", port, " portId ", spId, " to portBitVector");
    bits_->doSet(spId);
  }

  const AgentSm& agentSm_;
  const TopoConfig* const topo_;
  const DirtyTopo* dirtyTopo_ = nullptr;
  const Mox::Ptr<BitVector> bits_;
};

bool isSubset(const BitVector& part, const char* partName, const BitVector& whole,
              const char* wholeName) {
  for (const U32 bit : part.setBits()) {
    MOX_TRACE(5, "bit ", bit, " is set in ", partName);
    if (whole.data(bit)) continue;
    MOX_TRACE(7, "bit ", bit, " set in ", partName, " but not in ", wholeName);
    return false;
  }
  return true;
}

// One direction isn't enough: {1, 2} against {1, 2, 3} passes the first check and fails the second
// at bit 3. As called below, v1 is the expected set and v2 the calculated one.
bool isEqual(const BitVector& v1, const BitVector& v2) {
  if (!isSubset(v1, "v1", v2, "v2") || !isSubset(v2, "v2", v1, "v1")) return false;
  MOX_TRACE(7, "Both bit vectors have same bits set");
  return true;
}

void verifyMirrorDestinations(AgentSm& agentSm) {
  for (const auto& [intf, status] : agentSm.ethIntfStatusDir()->intfStatusIterator()) {
    if (AgentSm::isMirrorDestination(*status)) {
      agentSm.verifyMirrorStatus(intf);
      continue;
    }
    for (const Mox::String8& key : status->forwardingModelInputsKeys()) {
      MOX_TRACE(8, " ", intf, ":", key, " not Mirroring destination port, ignore");
    }
  }
}

}  // namespace

// While work for the VLAN is pending, what is programmed may rightly differ from the
// configuration, and comparing them would stop the process over a passing state.
bool AgentSm::isVlanChanging(VlanId vlan) const {
  const TopoConfig* const topo = brTopoConfig()->vidToTopoMap(vlan);
  // A port that waits in the LAG backlog may concern any VLAN.
  return !vlanCodef()->isSettled(vlan) || lagBacklogDir()->lagBacklogs() > 0 ||
         (topo && topoBacklogDir()->topoBacklogHas(topo->name()));
}

void AgentSm::doVerify() {
  MOX_TRACE(8, "doVerify");
  if (!verifyEnabled()) {
    MOX_TRACE(5, "Verify not enabled for TopoAgent ");
    return;
  }

  // Starts from what is programmed and adds what is configured, so a VLAN on only one side is
  // checked too: with 10 and 20 programmed and 20 and 30 configured, all three are visited.
  const Mox::Ptr<HwVlans> vlans = topoSchanSm()->getProgrammedVlans();
  for (const VlanId vlan : brConfig()->vlanConfigKeys()) vlans->vlanIs(vlan, true);
  for (const VlanId vlan : vlans->vlanKeys()) {
    if (isVlanChanging(vlan)) continue;
    const Mox::Ptr<BitVector> hwPortBits = doCalculateHwPortBitVector(vlan);
    const Mox::Ptr<BitVector> tagBits = doUpdateVlanPortTagBitVector(vlan);
    // Needed besides the writer's comparison, which takes these same bits: a mistake that the
    // calculation repeats each time would agree with the shadows.
    doVerifyVlanPortMembership(vlan, *hwPortBits);
    doUpdateVlanFapMapping(vlan, /*update=*/false);
    doProgramPortVlanInHw(vlan, hwPortBits, tagBits, /*verify=*/true);
  }

  // These checks don't go by VLAN, so they run even when every VLAN above was skipped as changing.
  verifyMirrorDestinations(*this);
  for (const IntfId intf : vCableStatus()->defaultEveKeys()) verifyVCableStatus(intf);
}

void AgentSm::doVerifyVlanPortMembership(VlanId vlan, const BitVector& bitVector) const {
  MOX_TRACE(8, "doVerifyVlanPortMembership", " Vlan: ", vlan);
  const ExpectedPorts expected(*this, vlan);
  MOX_TRACE(7, "portBitVector: ", expected.bits());
  MOX_TRACE(7, "bitVector: ", bitVector);
  MOX_ASSERT(isEqual(expected.bits(), bitVector), "isEqual( portBitVector, bitVector )");
}

}  // namespace Hardware::KelpTopo
