#include "agent/KelpTopoAgent.h"
#include "agentsm/AgentSm.h"
#include "completion/CondensedFlushRequest.h"
#include "support/Switch.h"

namespace Support {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::IsSupersetOf;
using testing::Not;
using testing::SizeIs;
using testing::UnorderedElementsAre;

class Flushes : public Switch {
 protected:
  void ask(int vlan, const std::string& name) {
    agent().agentSm()->doRequestFlush(Bridging::VlanIdOrNone(vlan), intf(name),
                                      Hardware::KelpTopo::KelpTopoFlushTypes::flushTypeUnknown);
  }
  /// Five flushes, which is the most that stay apart, for each of so many ports.
  void askFiveEach(int ports) {
    for (int i = 0; i < 5 * ports; ++i) ask(100 + i, "Ethernet" + std::to_string(100 + i / 5));
  }
  U32 outstanding() const { return db.flushRequests.flushRequests(); }
  const Hardware::KelpTopo::KelpTopoMiscStats& stats() const {
    return *agent().agentSm()->kelpTopoMiscStats();
  }
};

TEST_F(Flushes, WhoLeavesIsFlushedOnceTheChipsHaveDroppedIt) {
  joinLag("Ethernet5", "Port-Channel1");
  joinLag("Ethernet6", "Port-Channel1");
  addVlan(10, {trunk("Ethernet1"), trunk("Ethernet2"), trunk("Ethernet8"), trunk("Port-Channel1")});
  settle();
  EXPECT_THAT(takeFlushes(), IsEmpty());

  holdRing();
  removeMember(10, "Ethernet8");
  removeMember(10, "Port-Channel1");
  addMember(10, trunk("Ethernet3"));
  settle();
  setPortState("Ethernet2", discarding);
  settle();
  EXPECT_THAT(takeFlushes(), IsEmpty());

  releaseRing();
  settle();
  EXPECT_THAT(takeFlushes(),
              UnorderedElementsAre("10/Ethernet2", "10/Ethernet8", "10/Port-Channel1"));
  EXPECT_EQ(outstanding(), 0U);
  EXPECT_EQ(stats().numHwUpdateFlushRequested(), 3U);
}

TEST_F(Flushes, ARequestThatWaitedBehindAnotherClientsFlushesNothingYet) {
  addVlan(10, {trunk("Ethernet1"), trunk("Ethernet2")});
  settle();
  holdRing();
  db.vlanMappingStatus.vlanXlateStatusIs(intf("Ethernet3"))
      ->hwEgressVlanXlateIs(vlanId(20), vlanId(10));
  settle();
  removeMember(10, "Ethernet2");
  settle();

  // Only the other client's tag entry gets through, to both cores, and the port goes on learning.
  const TraceCapture trace("KelpTopoAgent", 3);
  box.board().letThrough(2);
  settle();
  EXPECT_THAT(trace.texts,
              Contains("vlan 10 saw update since we fired xaction,  marking dirty again"));
  ASSERT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet2"));
  EXPECT_THAT(takeFlushes(), IsEmpty());

  releaseRing();
  settle();
  EXPECT_THAT(takeFlushes(), ElementsAre("10/Ethernet2"));
}

TEST_F(Flushes, APortThatLeftThePortMapIsNotMistakenForAllPorts) {
  addVlan(10, {trunk("Ethernet1"), trunk("Ethernet2")});
  settle();
  unmapPort("Ethernet2");
  raisePortMapVersion();
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  EXPECT_THAT(takeFlushes(), IsEmpty());
}

TEST_F(Flushes, APortThatMovesAndLeavesItsVlanBeforeTheVersionIsProgrammedIsFlushedByName) {
  addVlan(10, {trunk("Ethernet1"), trunk("Ethernet2")});
  settle();

  // Ethernet2 takes the place of Ethernet3, which leaves the port map, and leaves VLAN 10 before
  // the agent has programmed it under the new numbers: its old place names no port now.
  unmapPort("Ethernet3");
  placePort("Ethernet2", 0, 3);
  raisePortMapVersion();
  removeMember(10, "Ethernet2");
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  EXPECT_THAT(takeFlushes(), ElementsAre("10/Ethernet2"));
}

TEST_F(Flushes, APortThatMovesOntoTheBitOfOneWhoseFlushWaitsIsFlushedAsItLeaves) {
  addVlan(10, {trunk("Ethernet1"), trunk("Ethernet2")});
  settle();

  // Ethernet2 leaves while the driver is at its limit, and then the port map. Ethernet1 takes its
  // place as it leaves too, and Ethernet2's flush goes out while that is on its way.
  box.macTableAgent().withheldIs(true);
  askFiveEach(10);
  removeMember(10, "Ethernet2");
  settle();
  holdRing();
  removeMember(10, "Ethernet1");
  unmapPort("Ethernet2");
  placePort("Ethernet1", 0, 2);
  raisePortMapVersion();
  settle();
  box.macTableAgent().withheldIs(false);
  settle();
  EXPECT_THAT(takeFlushes(), Contains("10/Ethernet2"));

  releaseRing();
  settle();
  EXPECT_THAT(chips().members(10), IsEmpty());
  EXPECT_THAT(takeFlushes(), ElementsAre("10/Ethernet1"));
}

TEST_F(Flushes, ManyDeparturesAreCondensed) {
  for (int vlan = 1; vlan <= 6; ++vlan) addVlan(vlan, {trunk("Ethernet1")});
  std::vector<Member> six;
  for (int port = 2; port <= 7; ++port) six.push_back(trunk("Ethernet" + std::to_string(port)));
  addVlan(20, six);
  addVlan(30, {trunk("Ethernet8")});
  settle();

  holdRing();
  for (const int vlan : {1, 2, 3, 4, 5, 6, 20, 30}) removeVlan(vlan);
  settle();
  releaseRing();
  settle();
  EXPECT_THAT(takeFlushes(), UnorderedElementsAre("*/Ethernet1", "20/*", "30/Ethernet8"));
  EXPECT_EQ(stats().numTotalFlushRequested(), 13U);
  EXPECT_THAT((std::array{stats().numIntfFlushEnqueued(), stats().numVlanFlushEnqueued(),
                          stats().numVlanIntfFlushEnqueued(), stats().numTotalFlushEnqueued()}),
              ElementsAre(1, 1, 1, 3));
}

TEST_F(Flushes, DriverStallsAtItsLimitAndResumesWithoutLosingAny) {
  settle();
  box.macTableAgent().withheldIs(true);
  for (int vlan = 1; vlan <= 49; ++vlan) ask(vlan, "");
  settle();
  askFiveEach(20);
  settle();
  EXPECT_EQ(outstanding(), 54U);

  box.macTableAgent().withheldIs(false);
  for (int turn = 0; turn < 20; ++turn) {
    runTurns(1);
    EXPECT_LE(outstanding(), 54U);
  }
  EXPECT_THAT(takeFlushes(), SizeIs(149));
  EXPECT_EQ(outstanding(), 0U);
}

TEST_F(Flushes, RequestsOfAnEarlierRunStillCountAndAreWithdrawn) {
  settle();
  box.macTableAgent().withheldIs(true);
  askFiveEach(10);
  settle();
  restart();
  ask(1, "");
  settle();
  EXPECT_EQ(outstanding(), 50U);

  // A clean stop writes the one that waits as well, past the limit.
  stopAgent();
  EXPECT_EQ(outstanding(), 51U);
  box.macTableAgent().withheldIs(false);
  Mox::activityManager().runUntilIdle();
  EXPECT_EQ(outstanding(), 51U);
  settle();
  EXPECT_EQ(outstanding(), 0U);
}

TEST_F(Flushes, AFlushStillHeldBackAtACrashGoesOutAfterTheRestart) {
  addVlan(10, {trunk("Ethernet1"), trunk("Ethernet2"), trunk("Ethernet3")});
  addVlan(30, {trunk("Ethernet4")});
  settle();

  // The completion condenses the flushes, and the driver writes them only on the next turn. Of a
  // VLAN that has gone, only the records know.
  removeMember(10, "Ethernet2");
  removeVlan(30);
  for (int turn = 0; agent().agentSm()->condensedFlushRequest()->empty(); ++turn) {
    ASSERT_LT(turn, 100);
    runTurns(1);
  }
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet3"));
  EXPECT_THAT(chips().members(30), IsEmpty());
  crashAgent();
  settle();
  EXPECT_THAT(takeFlushes(), UnorderedElementsAre("10/Ethernet2", "30/Ethernet4"));

  // Or they wait for the driver, which is at its limit.
  box.macTableAgent().withheldIs(true);
  askFiveEach(10);
  removeMember(10, "Ethernet3");
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  EXPECT_THAT(takeFlushes(), Not(Contains("10/Ethernet3")));
  crashAgent();
  box.macTableAgent().withheldIs(false);
  settle();
  EXPECT_THAT(takeFlushes(), ElementsAre("10/Ethernet3"));

  // Once the request is written, the records let it go.
  restart();
  EXPECT_THAT(takeFlushes(), IsEmpty());
}

TEST_F(Flushes, ACleanStopWritesEveryFlushStillHeldBack) {
  addVlan(10, {trunk("Ethernet1"), trunk("Ethernet2")});
  settle();

  // Behind a driver at its limit: flushes that no record holds, and a departure that one does.
  box.macTableAgent().withheldIs(true);
  askFiveEach(10);
  settle();
  ask(20, "Ethernet3");
  ask(0, "Ethernet4");
  removeMember(10, "Ethernet2");
  settle();
  EXPECT_EQ(outstanding(), 50U);
  takeFlushes();

  stopAgent();
  EXPECT_THAT(takeFlushes(), UnorderedElementsAre("20/Ethernet3", "*/Ethernet4", "10/Ethernet2"));
  EXPECT_EQ(outstanding(), 53U);

  // The next agent withdraws them once they are reported, and asks for none again.
  box.macTableAgent().withheldIs(false);
  settle();
  EXPECT_THAT(takeFlushes(), IsEmpty());
  EXPECT_EQ(outstanding(), 0U);
}

TEST_F(Flushes, APortChannelThatLostItsIdIsStillFlushedAfterARestart) {
  addVlan(10, {trunk("Ethernet1"), trunk("Port-Channel1")});
  addVlan(20, {trunk("Port-Channel1")});
  joinLag("Ethernet5", "Port-Channel1");
  settle();
  const auto mapId = [&] {
    return agent().agentSm()->lagIntfIdToMappedId(intf("Port-Channel1")).value();
  };
  ASSERT_NE(mapId(), 1152);

  // It loses its last member while the driver is at its limit, and is deleted while the agent is
  // down after a crash. Its id is free, and the records still hold its bit.
  box.macTableAgent().withheldIs(true);
  askFiveEach(10);
  leaveLag("Ethernet5");
  settle();
  EXPECT_THAT(chips().members(20), IsEmpty());
  crashAgent();
  removeMember(10, "Port-Channel1");
  removeMember(20, "Port-Channel1");
  db.bridgingConfig.switchIntfConfigDel(intf("Port-Channel1"));
  settle();
  EXPECT_THAT(takeFlushes(), Not(Contains("10/Port-Channel1")));

  // Ended once more before its flushes go out, the next agent still knows the name.
  crashAgent();
  box.macTableAgent().withheldIs(false);
  settle();
  EXPECT_THAT(takeFlushes(), IsSupersetOf({"10/Port-Channel1", "20/Port-Channel1"}));

  // Once they have gone out, the id names it no more: a new port-channel of that name doesn't get
  // it back.
  addMember(10, trunk("Port-Channel1"));
  restart();
  EXPECT_EQ(mapId(), 1152);
  EXPECT_THAT(takeFlushes(), IsEmpty());
}

TEST_F(Flushes, AReportOlderThanTheRequestDoesNotAnswerIt) {
  settle();
  box.macTableAgent().withheldIs(true);
  const Hardware::KelpMact::HostFlushKey key{vlanId(10), intf("Ethernet1")};
  const Mox::Seconds firstAsked = Mox::now();
  ask(10, "Ethernet1");
  Mox::activityManager().advance(1);
  ask(10, "Ethernet1");
  settle();

  db.flushReports.flushReportIs({.key = key, .time = firstAsked});
  EXPECT_EQ(outstanding(), 1U);
  db.flushReports.flushReportIs({.key = key, .time = Mox::now()});
  EXPECT_EQ(outstanding(), 0U);
}

}  // namespace
}  // namespace Support
