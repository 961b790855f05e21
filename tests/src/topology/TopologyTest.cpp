// Topologies, their ports and their VLANs come and go, and the chips follow.

#include "SpanningTree.h"
#include "topology/Reactors.h"

namespace Support {
namespace {

// The topology goes while the request for a blocked Ethernet2 is still held, and that request must
// not leave Ethernet1 forwarding when it completes.
TEST_F(SpanningTree, DeletedTopologyForwardsNothingUntilItIsBack) {
  holdRing();
  setPortState("Ethernet2", discarding);
  settle();
  db.topologyConfig.topoConfigDel("Mst0");
  releaseRing();
  settle();
  EXPECT_THAT(chips().members(10), IsEmpty());

  // Setting a state brings the topology back with this port only, so Ethernet1 stays out of the
  // VLAN.
  setPortState("Ethernet2", forwarding);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet2"));
  EXPECT_EQ(publishedState("Ethernet2"), forwarding);

  db.topologyConfig.topoConfigDel("Mst0");
  settle();
  EXPECT_THAT(chips().members(10), IsEmpty());
}

TEST_F(SpanningTree, PortThatLeavesItsTopologyStopsForwarding) {
  mst0().topoPortConfigDel(intf("Ethernet1"));
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet2"));

  // The port leaves before its new state has been handled, so both changes are met at once.
  setPortState("Ethernet2", learning);
  mst0().topoPortConfigDel(intf("Ethernet2"));
  settle();
  EXPECT_THAT(chips().members(10), IsEmpty());
}

// Mst1 lists only Ethernet2, so VLAN 10 loses Ethernet1 by moving there, and loses everything once
// it is mapped to no topology. VLAN 20 stays in Mst0 and keeps both ports.
TEST_F(SpanningTree, VlanFollowsOnlyTheTopologyThatItIsMappedTo) {
  setPortState("Ethernet2", forwarding, "Mst1");
  mapVlan(10, "Mst1");
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet2"));
  EXPECT_FALSE(agent().agentSm()->topoToVlanMap()->mappedVlan("Mst0")->vlanHas(vlanId(10)));

  mapVlan(10, "");
  settle();
  EXPECT_THAT(chips().members(10), IsEmpty());
  EXPECT_THAT(chips().members(20), ElementsAre("Ethernet1", "Ethernet2"));
}

// The restarted agent finds a mapping for a VLAN that has no configuration yet, and has to apply
// it when the VLAN appears.
TEST_F(SpanningTree, VlanThatWasMappedButNotConfiguredAtStartUpFollowsItsTopology) {
  mapVlan(30, "Mst0");
  restart();
  db.bridgingConfig.vlanConfigIs(vlanId(30))->intfIs(intf("Ethernet1"), true);
  settle();
  EXPECT_THAT(chips().members(30), ElementsAre("Ethernet1"));

  setPortState("Ethernet1", discarding);
  settle();
  EXPECT_THAT(chips().members(30), IsEmpty());
}

// The new configuration has a topology of the same name, but with one port and without VLAN 20.
// What the old one held beyond that must go.
TEST_F(SpanningTree, ReplacedConfigurationIsHandledInFull) {
  const auto config = Mox::make<Bridging::Topology::Config>("other");
  const auto topo = config->topoConfigIs("Mst0");
  topo->topoPortConfigIs(intf("Ethernet2"))->stateIs(forwarding);
  config->vidToTopoMapIs(vlanId(10), topo);
  agent().agentSm()->brTopoConfigIs(config);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet2"));
  EXPECT_THAT(chips().members(20), IsEmpty());
}

// VLAN 20's entry is swapped for an empty one under the same number just before the port map
// version rises. The handled version shows that the pass was completed, and the later block that
// states still get through.
TEST_F(SpanningTree, PortIsStillBlockedAfterAVersionThatMetAReplacedVlanEntry) {
  db.bridgingConfig.vlanConfigAdd(vlanId(20), Mox::make<Bridging::VlanConfig>(vlanId(20)));
  raisePortMapVersion();
  settle();
  EXPECT_EQ(agent().agentSm()->portMapVersionNumberHandled(), db.kelpStatus.portMapVersionNumber());

  setPortState("Ethernet2", discarding);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  EXPECT_EQ(publishedState("Ethernet2"), discarding);
}

TEST_F(SpanningTree, FdbFlushIsRequestedByEachChangeToAValueOtherThanZero) {
  Bridging::Topology::TopoPortConfig& port = *mst0().topoPortConfig(intf("Ethernet1"));
  // Discards the flushes that the set-up has caused.
  takeFlushes();
  port.fdbFlushIs(1);
  settle();
  EXPECT_THAT(takeFlushes(), ElementsAre("*/Ethernet1"));

  // The value is still 1 over the restart, which must not ask for a second flush, and neither must
  // the return to 0.
  restart();
  port.fdbFlushIs(0);
  settle();
  EXPECT_THAT(takeFlushes(), IsEmpty());
}

}  // namespace
}  // namespace Support
