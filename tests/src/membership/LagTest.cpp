#include "agent/KelpTopoAgent.h"
#include "agentsm/AgentSm.h"
#include "backlog/LagCodef.h"
#include "backlog/LagDirs.h"
#include "support/Switch.h"

namespace Support {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

class Lags : public Switch {
 protected:
  using Switch::Switch;

  int mapId(const std::string& lag) const {
    return agent().agentSm()->lagIntfIdToMappedId(intf(lag)).value();
  }
  static constexpr int noMapId = 1152;
};

TEST_F(Lags, MemberCarriesItsPortChannelsVlansInPlaceOfItsOwn) {
  addVlan(10, {trunk("Ethernet5")});
  addVlan(20, {trunk("Ethernet5"), trunk("Port-Channel1")});
  addVlan(30, {trunk("Port-Channel1")});
  joinLag("Ethernet1", "Port-Channel1");
  settle();

  joinLag("Ethernet5", "Port-Channel1");
  settle();
  EXPECT_THAT(chips().members(10), IsEmpty());
  EXPECT_THAT(publishedFaps(10), IsEmpty());
  EXPECT_THAT(chips().members(20), ElementsAre("Ethernet1", "Ethernet5"));
  EXPECT_THAT(chips().members(30), ElementsAre("Ethernet1", "Ethernet5"));
  EXPECT_THAT(chips().tagged(30), ElementsAre("Ethernet1", "Ethernet5"));
  EXPECT_THAT(publishedFaps(30), ElementsAre(0, 1));

  addMember(10, trunk("Port-Channel1"));
  removeMember(20, "Port-Channel1");
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet5"));
  EXPECT_THAT(chips().members(20), IsEmpty());

  leaveLag("Ethernet5");
  settle();
  EXPECT_THAT(chips().members(20), ElementsAre("Ethernet5"));
  EXPECT_THAT(chips().members(30), ElementsAre("Ethernet1"));
  EXPECT_THAT(chips().tagged(30), ElementsAre("Ethernet1"));
  EXPECT_THAT(publishedFaps(30), ElementsAre(0));

  setPortState("Port-Channel1", learning);
  settle();
  EXPECT_THAT(chips().members(30), IsEmpty());
}

TEST_F(Lags, PortChannelsFlagDecidesTheTagOfAMemberThatIsListedToo) {
  addVlan(10, {trunk("Ethernet1"), access("Port-Channel1")});
  addVlan(20, {access("Ethernet1"), trunk("Port-Channel1")});
  joinLag("Ethernet1", "Port-Channel1");
  settle();
  EXPECT_THAT(chips().tagged(10), IsEmpty());
  EXPECT_THAT(chips().tagged(20), ElementsAre("Ethernet1"));

  leaveLag("Ethernet1");
  settle();
  EXPECT_THAT(chips().tagged(10), ElementsAre("Ethernet1"));
  EXPECT_THAT(chips().tagged(20), IsEmpty());
}

TEST_F(Lags, MemberForwardsAsItsPortChannelWhateverTheTopologyListsForItself) {
  addVlan(10, {access("Ethernet1"), trunk("Port-Channel1")});
  joinLag("Ethernet3", "Port-Channel1");
  setPortState("Ethernet3", forwarding);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet3"));

  holdRing();
  setPortState("Port-Channel1", discarding);
  settle();
  EXPECT_EQ(publishedState("Port-Channel1"), forwarding);
  releaseRing();
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  EXPECT_EQ(publishedState("Port-Channel1"), discarding);

  setPortState("Ethernet3", discarding);
  setPortState("Port-Channel1", forwarding);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet3"));
}

TEST_F(Lags, LastMemberLeavesAVlanThatItsPortChannelJoinedJustBefore) {
  addVlan(10, {});
  joinLag("Ethernet1", "Port-Channel1");
  setPortState("Port-Channel1", forwarding);
  settle();

  // With the VLAN processor armed first, VLAN 10 is computed while the port still counts.
  addVlan(20, {});
  addMember(10, trunk("Port-Channel1"));
  leaveLag("Ethernet1");
  settle();
  EXPECT_THAT(chips().members(10), IsEmpty());
}

TEST_F(Lags, MapIdLastsFromTheFirstMemberToTheLastAndIsReusedLast) {
  joinLag("Ethernet1", "Port-Channel1");
  settle();
  joinLag("Ethernet2", "Port-Channel2");
  settle();
  addVlan(10, {trunk("Port-Channel1"), trunk("Port-Channel2")});
  settle();
  EXPECT_EQ(mapId("Port-Channel1"), 0);
  EXPECT_EQ(mapId("Port-Channel2"), 1);

  joinLag("Ethernet1", "Port-Channel3");
  settle();
  EXPECT_EQ(mapId("Port-Channel1"), noMapId);
  EXPECT_EQ(mapId("Port-Channel3"), 2);
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet2"));
}

TEST_F(Lags, MapIdIsGivenBackInTheTurnOfTheLastMemberNotOnceTheOtherPortsHaveHadTheirs) {
  joinLag("Ethernet8", "Port-Channel1");
  addVlan(10, {trunk("Port-Channel1"), trunk("Port-Channel2")});
  settle();
  ASSERT_EQ(mapId("Port-Channel1"), 0);

  // One port a turn: Port-Channel1's only member has its turn before four ports that join
  // Port-Channel2.
  agent().agentSm()->lagCodef()->backlogQuantumIs(0);
  leaveLag("Ethernet8");
  for (const char* port : {"Ethernet1", "Ethernet2", "Ethernet3", "Ethernet4"}) {
    joinLag(port, "Port-Channel2");
  }
  for (int turn = 0; agent().agentSm()->oldLagHas(intf("Ethernet8")); ++turn) {
    ASSERT_LT(turn, 100);
    runTurns(1);
  }
  ASSERT_GT(agent().agentSm()->lagBacklogDir()->lagBacklogs(), 0U);
  EXPECT_EQ(mapId("Port-Channel1"), noMapId);

  settle();
  EXPECT_EQ(mapId("Port-Channel2"), 1);
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet2", "Ethernet3", "Ethernet4"));
}

TEST_F(Lags, PortChannelThatLosesItsLastMemberIsFlushedFromItsVlans) {
  addVlan(10, {trunk("Ethernet1"), trunk("Port-Channel1")});
  addVlan(20, {trunk("Port-Channel1"), trunk("Port-Channel2")});
  joinLag("Ethernet5", "Port-Channel1");
  joinLag("Ethernet6", "Port-Channel2");
  settle();
  takeFlushes();

  // Its id is free by the time the chips have dropped it, and still names it.
  leaveLag("Ethernet5");
  settle();
  EXPECT_EQ(mapId("Port-Channel1"), noMapId);
  EXPECT_THAT(chips().members(20), ElementsAre("Ethernet6"));
  EXPECT_THAT(takeFlushes(), UnorderedElementsAre("10/Port-Channel1", "20/Port-Channel1"));

  // Straight into another port-channel, which takes the next free id.
  joinLag("Ethernet6", "Port-Channel3");
  settle();
  EXPECT_EQ(mapId("Port-Channel3"), 2);
  EXPECT_THAT(takeFlushes(), ElementsAre("20/Port-Channel2"));
}

TEST_F(Lags, PortChannelThatLostItsLastMemberWhileTheAgentWasDownGivesUpItsIdAndIsFlushed) {
  addVlan(10, {trunk("Ethernet1"), trunk("Port-Channel1")});
  joinLag("Ethernet3", "Port-Channel1");
  settle();
  takeFlushes();

  crashAgent();
  leaveLag("Ethernet3");
  settle();
  EXPECT_EQ(mapId("Port-Channel1"), noMapId);
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  EXPECT_THAT(takeFlushes(), ElementsAre("10/Port-Channel1"));
}

class LagsOnAChassis : public Lags {
 protected:
  LagsOnAChassis() : Lags(mixedChassis) {}
};

TEST_F(LagsOnAChassis, PortChannelWhoseOnlyMemberIsOnAPetraChipHasAnIdUntilItLeaves) {
  // Such a port is never programmed, only flushed.
  joinLag("Ethernet9", "Port-Channel1");
  settle();
  EXPECT_NE(mapId("Port-Channel1"), noMapId);
  EXPECT_THAT(takeFlushes(), ElementsAre("*/Ethernet9"));

  leaveLag("Ethernet9");
  settle();
  EXPECT_EQ(mapId("Port-Channel1"), noMapId);
}

class FewMapIds : public Lags {
 protected:
  FewMapIds() : Lags({true, {FapType::arad}}) {}

  static std::string lag(int number) { return "Port-Channel" + std::to_string(number); }
  static constexpr int mapIds = 32;

  /// Gives each of Port-Channel`first` to Port-Channel32 one member, Ethernet`number + offset`, so
  /// that they hold the ids from the first on.
  void takeIdsFrom(int first, int offset) {
    for (int number = first; number <= mapIds; ++number) {
      joinLag("Ethernet" + std::to_string(number + offset), lag(number));
    }
  }
};

TEST_F(FewMapIds, IdOfAPortChannelDeletedWhileTheAgentWasDownGoesToNoOtherBeforeItIsFlushed) {
  addVlan(10, {trunk("Ethernet1"), trunk(lag(1))});
  joinLag("Ethernet3", lag(1));
  // So that its id is the only one left to hand out.
  takeIdsFrom(2, 10);
  settle();
  const int id = mapId(lag(1));
  takeFlushes();

  crashAgent();
  removeMember(10, lag(1));
  db.bridgingConfig.switchIntfConfigDel(intf(lag(1)));
  joinLag("Ethernet3", lag(100));
  addVlan(20, {trunk(lag(100))});
  holdRing();
  settle();
  EXPECT_EQ(mapId(lag(100)), noMapId);

  releaseRing();
  settle();
  EXPECT_THAT(takeFlushes(), ElementsAre("10/Port-Channel1"));
  EXPECT_EQ(mapId(lag(100)), id);
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  EXPECT_THAT(chips().members(20), ElementsAre("Ethernet3"));
}

/// The VLAN in which the port-channel that gives back the only id is owed a flush: the last one is
/// recorded like any other.
class IdOwedAFlush : public FewMapIds, public testing::WithParamInterface<int> {};
INSTANTIATE_TEST_SUITE_P(FewMapIds, IdOwedAFlush, testing::Values(10, 4094),
                         [](const auto& vlan) { return "Vlan" + std::to_string(vlan.param); });

TEST_P(IdOwedAFlush, PassesToAWaiterOnlyOnceThePortChannelThatHadItIsFlushed) {
  const int vlan = GetParam();
  addVlan(vlan, {trunk(lag(1)), trunk(lag(100)), trunk("Ethernet4")});
  joinLag("Ethernet3", lag(1));
  takeIdsFrom(2, 10);
  settle();
  joinLag("Ethernet1", lag(100));
  settle();
  ASSERT_EQ(mapId(lag(100)), noMapId);
  const int id = mapId(lag(1));
  takeFlushes();

  // The flush can't be written while the driver is at its limit, and the id rests meanwhile.
  box.macTableAgent().withheldIs(true);
  for (int i = 0; i < 50; ++i) {
    agent().agentSm()->doRequestFlush(Bridging::VlanIdOrNone(100 + i),
                                      intf("Ethernet" + std::to_string(100 + i / 5)),
                                      Hardware::KelpTopo::KelpTopoFlushTypes::flushTypeUnknown);
  }
  leaveLag("Ethernet3");
  settle();
  EXPECT_EQ(mapId(lag(1)), noMapId);
  EXPECT_EQ(mapId(lag(100)), noMapId);
  EXPECT_THAT(chips().members(vlan), ElementsAre("Ethernet4"));

  box.macTableAgent().withheldIs(false);
  settle();
  const std::string owed = std::to_string(vlan) + "/";
  EXPECT_THAT(takeFlushes(),
              testing::AllOf(testing::Contains(owed + "Port-Channel1"),
                             testing::Not(testing::Contains(owed + "Port-Channel100"))));
  EXPECT_EQ(mapId(lag(100)), id);
  EXPECT_THAT(chips().members(vlan), ElementsAre("Ethernet1", "Ethernet4"));
}

TEST_F(FewMapIds, AnIdHeldByMembersOutsideThePortMapPassesOnWhenTheyLeave) {
  addVlan(10, {trunk(lag(100))});
  takeIdsFrom(1, 10);
  settle();
  joinLag("Ethernet1", lag(100));
  settle();
  ASSERT_EQ(mapId(lag(100)), noMapId);
  const int id = mapId(lag(7));

  leaveLag("Ethernet17");
  settle();
  EXPECT_EQ(mapId(lag(7)), noMapId);
  EXPECT_EQ(mapId(lag(100)), id);
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));

  // One that joins outside the port map takes an id at once, as it would at a start.
  joinLag("Ethernet17", lag(7));
  settle();
  EXPECT_EQ(mapId(lag(7)), noMapId);
  leaveLag("Ethernet1");
  settle();
  EXPECT_EQ(mapId(lag(7)), id);
}

TEST_F(FewMapIds, LastIdPassesOnThoughItsFormerMemberHasNotBeenProcessedYet) {
  addVlan(10, {trunk(lag(100))});
  takeIdsFrom(1, 1);
  settle();
  const int id = mapId(lag(mapIds));

  // That port isn't in the port map: its turn may come after the other's.
  leaveLag("Ethernet" + std::to_string(mapIds + 1));
  joinLag("Ethernet1", lag(100));
  settle();
  EXPECT_EQ(mapId(lag(100)), id);
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
}

TEST_F(FewMapIds, IdKeptForAMemberStillToBeProcessedIsGivenBackWhenTheMemberGoesElsewhere) {
  addVlan(10, {trunk(lag(1)), trunk(lag(100))});
  joinLag("Ethernet3", lag(1));
  takeIdsFrom(2, 20);
  settle();
  const int id = mapId(lag(1));
  takeFlushes();

  // One port a turn. Ethernet4 comes first and finds no id ready: Port-Channel1 gives up its
  // member, but keeps its id for Ethernet2, which goes elsewhere before its turn comes.
  agent().agentSm()->lagCodef()->backlogQuantumIs(0);
  joinLag("Ethernet4", lag(100));
  leaveLag("Ethernet3");
  joinLag("Ethernet2", lag(1));
  runTurns(1);
  ASSERT_EQ(mapId(lag(1)), id);
  leaveLag("Ethernet2");
  settle();
  EXPECT_EQ(mapId(lag(1)), noMapId);
  EXPECT_EQ(mapId(lag(100)), id);
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet4"));
  EXPECT_THAT(takeFlushes(), ElementsAre("10/Port-Channel1"));
}

/// Whether the port-channel that gives back the only id is owed a flush under it, so that the id
/// rests meanwhile.
class WaiterLosingItsMembers : public FewMapIds, public testing::WithParamInterface<bool> {};
INSTANTIATE_TEST_SUITE_P(FewMapIds, WaiterLosingItsMembers, testing::Bool());

TEST_P(WaiterLosingItsMembers, LeavesTheQueueInTheChangeThatFreesAnIdAndIsNeverGivenOneOrFlushed) {
  const bool owed = GetParam();
  addVlan(10, {access("Ethernet1"), trunk(lag(41))});
  addVlan(20, {access("Ethernet1")});
  if (owed) addMember(20, trunk(lag(1)));
  takeIdsFrom(1, 100);
  settle();
  joinLag("Ethernet3", lag(40));
  joinLag("Ethernet4", lag(40));
  addMember(20, trunk(lag(40)));
  settle();
  ASSERT_EQ(mapId(lag(40)), noMapId);
  const int id = mapId(lag(1));
  takeFlushes();

  // The agent comes upon the freed id while it takes the waiter's first member out. One port a
  // turn, so that the ports still to be processed keep the LAG backlog from running dry.
  agent().agentSm()->lagCodef()->backlogQuantumIs(0);
  holdRing();
  for (const char* port : {"Ethernet3", "Ethernet4", "Ethernet101"}) leaveLag(port);
  for (int turn = 0; turn < 100 && !box.idle(); ++turn) {
    runTurns(1);
    ASSERT_EQ(mapId(lag(40)), noMapId) << "turn " << turn;
  }
  settle();
  EXPECT_EQ(mapId(lag(40)), noMapId);
  EXPECT_EQ(agent().agentSm()->lagMapIdPool()->waitings(), 0U);
  releaseRing();
  settle();

  joinLag("Ethernet2", lag(41));
  settle();
  addMember(20, access("Ethernet4"));
  settle();
  EXPECT_EQ(mapId(lag(41)), id);
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet2"));
  EXPECT_THAT(chips().members(20), ElementsAre("Ethernet1", "Ethernet4"));
  EXPECT_EQ(takeFlushes(), owed ? Names{"20/Port-Channel1"} : Names{});
}

TEST_F(FewMapIds, WaiterWhoseMembersMoveToAnotherWaiterGivesUpItsTurn) {
  addVlan(10, {trunk(lag(40))});
  addVlan(20, {trunk(lag(41))});
  takeIdsFrom(1, 100);
  settle();
  joinLag("Ethernet1", lag(40));
  joinLag("Ethernet2", lag(40));
  settle();
  ASSERT_EQ(mapId(lag(40)), noMapId);

  // The agent comes to Ethernet4 first, and takes the others out of the first port-channel while
  // it looks for an id for the second.
  for (const char* port : {"Ethernet1", "Ethernet2", "Ethernet4"}) joinLag(port, lag(41));
  settle();
  // So when it has a member again, it asks after the second.
  joinLag("Ethernet3", lag(40));
  settle();

  leaveLag("Ethernet101");
  settle();
  EXPECT_EQ(mapId(lag(40)), noMapId);
  EXPECT_NE(mapId(lag(41)), noMapId);
  EXPECT_THAT(chips().members(10), IsEmpty());
  EXPECT_THAT(chips().members(20), ElementsAre("Ethernet1", "Ethernet2", "Ethernet4"));
}

TEST_F(FewMapIds, StateOfAFormerMemberWhoseIdIsPassedOnWaitsForItsVlans) {
  addVlan(30, {trunk("Ethernet3"), trunk(lag(1))});
  addVlan(40, {trunk(lag(100))});
  joinLag("Ethernet3", lag(1));
  takeIdsFrom(2, 10);
  settle();
  ASSERT_THAT(chips().members(30), ElementsAre("Ethernet3"));

  // The port's state waits for the LAG processor, whose turn comes after the ring's. There the
  // port that asks for an id comes first, and takes its former port-channel from the port.
  setPortStateBehind([&] { setMirrorKey("Ethernet4", true); }, "Ethernet3", discarding);
  leaveLag("Ethernet3");
  joinLag("Ethernet50", lag(100));
  for (int turn = 0; turn < 100 && !box.idle(); ++turn) {
    runTurns(1);
    if (publishedState("Ethernet3") != discarding) continue;
    EXPECT_THAT(chips().members(30), IsEmpty()) << "turn " << turn;
  }
  EXPECT_EQ(publishedState("Ethernet3"), discarding);
  EXPECT_THAT(chips().members(30), IsEmpty());
}

TEST_F(FewMapIds, BlockWaitsForTheVlansComputedWhileAMemberWasAwayAndCameBack) {
  addVlan(30, {trunk("Ethernet3"), trunk(lag(100))});
  joinLag("Ethernet9", lag(1));
  takeIdsFrom(2, 10);
  settle();
  joinLag("Ethernet3", lag(100));
  setPortState("Ethernet3", forwarding);
  setPortState(lag(100), forwarding);
  // A start takes Ethernet3 into Port-Channel100, which has no id and so carries no VLAN.
  stopAgent();
  settle();
  ASSERT_EQ(mapId(lag(100)), noMapId);
  ASSERT_EQ(agent().agentSm()->oldLag(intf("Ethernet3")), intf(lag(100)));
  ASSERT_THAT(chips().members(30), IsEmpty());

  // The LAG processor serves one port a turn, and Ethernet3 after the ports that join
  // Port-Channel2: VLAN 30, computed for the block meanwhile, carries Ethernet3 as itself.
  agent().agentSm()->lagCodef()->backlogQuantumIs(0);
  holdRing();
  leaveLag("Ethernet3");
  for (const char* port : {"Ethernet4", "Ethernet5", "Ethernet6", "Ethernet7", "Ethernet8"}) {
    joinLag(port, lag(2));
  }
  setPortState(lag(100), discarding);
  runTurns(3);
  ASSERT_TRUE(agent().agentSm()->lagBacklogDir()->lagBacklog(intf("Ethernet3")));
  // The input takes the change back before it is processed.
  joinLag("Ethernet3", lag(100));
  ASSERT_EQ(publishedState(lag(100)), forwarding);

  releaseRing();
  for (int turn = 0; turn < 100 && !box.idle(); ++turn) {
    runTurns(1);
    if (publishedState(lag(100)) != discarding) continue;
    EXPECT_THAT(chips().members(30), IsEmpty()) << "turn " << turn;
  }
  settle();
  EXPECT_EQ(publishedState(lag(100)), discarding);
  EXPECT_THAT(chips().members(30), IsEmpty());
}

TEST_F(FewMapIds, PortChannelsBeyondTheIdsWaitAndAreServedInTheOrderInWhichTheyAsked) {
  addVlan(10, {trunk(lag(100))});
  addVlan(20, {trunk(lag(101))});
  addVlan(30, {trunk(lag(102)), trunk("Ethernet4")});
  // One member each is enough, mapped or not.
  joinLag("Ethernet3", lag(1));
  takeIdsFrom(2, 10);
  settle();
  const int firstFreed = mapId(lag(1));

  const TraceCapture trace("KelpTopoAgent", 1);
  for (const auto& [port, waiter] :
       {std::pair{"Ethernet1", 100}, {"Ethernet4", 102}, {"Ethernet2", 101}}) {
    joinLag(port, lag(waiter));
    settle();
  }
  EXPECT_THAT(trace.texts, testing::Contains("no free lagMapId for Port-Channel101, waiting behind "
                                             "2 other lags"));
  for (const int waiter : {100, 101, 102}) EXPECT_EQ(mapId(lag(waiter)), noMapId);
  for (const int vlan : {10, 20, 30}) EXPECT_THAT(chips().members(vlan), IsEmpty());
  // The verify pass agrees.
  agent().agentSm()->verifyEnabledIs(true);
  call("agentSm", "doVerify");
  settle();

  // That one gives up its turn.
  leaveLag("Ethernet4");
  settle();
  EXPECT_THAT(chips().members(30), ElementsAre("Ethernet4"));

  leaveLag("Ethernet3");
  settle();
  EXPECT_EQ(mapId(lag(100)), firstFreed);
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  EXPECT_THAT(chips().members(20), IsEmpty());

  leaveLag("Ethernet1");
  settle();
  EXPECT_EQ(mapId(lag(101)), firstFreed);
  EXPECT_THAT(chips().members(10), IsEmpty());
  EXPECT_THAT(chips().members(20), ElementsAre("Ethernet2"));
  EXPECT_EQ(mapId(lag(102)), noMapId);

  // A start with more of them than ids is no different.
  stopAgent();
  joinLag("Ethernet4", lag(102));
  settle();
  EXPECT_EQ(mapId(lag(101)), firstFreed);
  EXPECT_EQ(mapId(lag(102)), noMapId);
  EXPECT_THAT(chips().members(20), ElementsAre("Ethernet2"));
  EXPECT_THAT(chips().members(30), IsEmpty());
}

}  // namespace
}  // namespace Support
