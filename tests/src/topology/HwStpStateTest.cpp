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

}  // namespace
}  // namespace Support
