// The chips' own STP tables block a port for as long as it waits to join its port-channel.

#include "SpanningTree.h"

namespace Support {
namespace {

TEST_F(SpanningTree, LagMemberIsBlockedUnlessTheChipsHaveBundledIt) {
  joinLag("Ethernet3", "Port-Channel1", /*bundled=*/false);
  joinLag("Ethernet5", "Port-Channel2", /*bundled=*/false);
  setPortState("Ethernet1", discarding);
  settle();
  EXPECT_THAT(chips().stpBlocked(), ElementsAre("Ethernet3", "Ethernet5"));

  joinLag("Ethernet3", "Port-Channel1");
  leaveLag("Ethernet5");
  settle();
  EXPECT_THAT(chips().stpBlocked(), IsEmpty());

  db.kelpStatus.lagStatus(intf("Port-Channel1"))
      ->memberIdIs(intf("Ethernet3"), Hardware::Kelp::LagMemberId::null());
  settle();
  EXPECT_THAT(chips().stpBlocked(), ElementsAre("Ethernet3"));
}

TEST_F(SpanningTree, OnlyTwoForwardingModelsLetAnUnbundledMemberForward) {
  joinLag("Ethernet3", "Port-Channel1", /*bundled=*/false);
  for (const int model : {3, 4, 0, 5}) {
    setForwardingModel("Ethernet3", static_cast<Interface::ForwardingModel>(model));
    settle();
    EXPECT_EQ(chips().stpBlocked(), model >= 4 ? Names() : Names{"Ethernet3"}) << model;
  }
}

TEST_F(SpanningTree, PortThatTakesAPlaceWhoseRequestIsInFlightGetsItsOwnState) {
  db.lagConfig.phyIntfIs(intf("Ethernet3"));
  settle();
  holdRing();
  joinLag("Ethernet3", "Port-Channel1", /*bundled=*/false);
  settle();
  placePort("Ethernet3", 0, 9);
  placePort("Ethernet4", 0, 3);
  raisePortMapVersion();
  settle();
  releaseRing();
  settle();
  EXPECT_THAT(chips().stpBlocked(), ElementsAre("Ethernet3"));
}

/// A port that waits to join its port-channel leaves its place, with the agent running, with its
/// request in flight, or while the agent is down; the place is left empty, or a recirculation port
/// takes it. Either way the place forwards, as on a fresh box.
class LeftPlace : public SpanningTree,
                  public testing::WithParamInterface<std::tuple<const char*, const char*>> {
 protected:
  void recirculate(int systemPort, int fapPort, U8 number) {
    using namespace Hardware::Kelp;
    db.kelpStatus.portMapIs(SystemPhyPortId(systemPort),
                            PortMap{.fapId = FapId(0), .fapPortId = U32(fapPort)});
    db.kelpStatus.recircPortIs(RecircPort(FapId(0), number), SystemPhyPortId(systemPort));
  }
};

INSTANTIATE_TEST_SUITE_P(SpanningTree, LeftPlace,
                         testing::Combine(testing::Values("empty", "firstRecirc", "secondRecirc"),
                                          testing::Values("running", "inFlight", "stopped",
                                                          "crashed")),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param);
                         });

TEST_P(LeftPlace, ForwardsWhateverTakesIt) {
  const std::string taker = std::get<0>(GetParam());
  const std::string when = std::get<1>(GetParam());
  if (taker == "secondRecirc") {
    recirculate(201, 7, 1);
    raisePortMapVersion();
  }
  joinLag("Ethernet3", "Port-Channel1", /*bundled=*/false);
  settle();
  EXPECT_THAT(chips().stpBlocked(), ElementsAre("Ethernet3"));
  if (when == "inFlight") {
    // The port is blocked again, and the request is still on its way as the port goes.
    holdRing();
    setForwardingModel("Ethernet3", Interface::ForwardingModel::routed);
    settle();
  }

  if (when == "stopped") stopAgent();
  if (when == "crashed") crashAgent();
  placePort("Ethernet3", 0, 9);
  if (taker != "empty") recirculate(200, 3, 0);
  raisePortMapVersion();
  settle();
  releaseRing();
  settle();
  EXPECT_THAT(chips().stpBlocked(), ElementsAre("Ethernet3"));
}

/// An Arad among Jericho FAPs has more ports than its own ingress shadow, the only one that is
/// downloaded to it. A block that the ring lost the clearing of at a crash is cleared once its port
/// has left it all the same.
class MixedChassis : public SpanningTree {
 protected:
  MixedChassis() : SpanningTree(mixedChassis) {}
};

TEST_F(MixedChassis, PlaceOfAnAradBeyondItsOwnShadowForwardsOnceItsPortHasLeftIt) {
  placePort("Ethernet5", 1, 100);
  raisePortMapVersion();
  joinLag("Ethernet5", "Port-Channel1", /*bundled=*/false);
  settle();
  EXPECT_THAT(chips().stpBlocked(), ElementsAre("Ethernet5"));

  holdRing();
  leaveLag("Ethernet5");
  settle();
  crashAgent();
  placePort("Ethernet5", 1, 9);
  raisePortMapVersion();
  releaseRing();
  settle();
  EXPECT_THAT(chips().stpBlocked(), IsEmpty());
}

}  // namespace
}  // namespace Support
