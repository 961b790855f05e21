// When a port's state is published: never before the chips carry it, and always in the end.

#include <random>

#include "SpanningTree.h"

namespace Support {
namespace {

using testing::Contains;
using testing::Not;

// Each row starts in the state that the row before it ended in, and the first in the forwarding
// state that the fixture sets up, so the rows can't be reordered. Learning counts as not
// forwarding here: the port is gone from the VLANs' members just as after discarding.
TEST_F(SpanningTree, StateIsPublishedOnlyAfterTheChipsCarryIt) {
  const struct {
    PortState from;
    PortState to;
    Names members;
  } changes[] = {
      {forwarding, discarding, {"Ethernet1"}},
      {discarding, forwarding, {"Ethernet1", "Ethernet2"}},
      {forwarding, learning, {"Ethernet1"}},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.to);
    holdRing();
    setPortState("Ethernet2", change.to);
    expectPublishedOnRelease("Ethernet2", change.from, change.to);
    // Both VLANs are mapped to the topology, so the state may be published only once neither of
    // them is waiting.
    EXPECT_EQ(chips().members(10), change.members);
    EXPECT_EQ(chips().members(20), change.members);
  }
}

// VLAN 30 names only the port-channel, yet the chips list its two member ports. Their places in
// the VLAN follow the port-channel's state, so one change to it has to take both out before it is
// published.
TEST_F(SpanningTree, PortChannelDecidesForItsMembers) {
  joinLag("Ethernet3", "Port-Channel1");
  joinLag("Ethernet5", "Port-Channel1");
  addVlan(30, {trunk("Port-Channel1")});
  settle();
  EXPECT_THAT(chips().members(30), ElementsAre("Ethernet3", "Ethernet5"));

  holdRing();
  setPortState("Port-Channel1", discarding);
  expectPublishedOnRelease("Port-Channel1", forwarding, discarding);
  EXPECT_THAT(chips().members(30), IsEmpty());
}

// The published state is read with no turn of the loop in between. The chips leave a port out of
// its VLANs in either state, so there is nothing to wait for and the call itself has to publish.
TEST_F(SpanningTree, LearningAfterDiscardingNeedsNoProgramming) {
  setPortState("Ethernet2", discarding);
  settle();
  setPortState("Ethernet2", learning);
  EXPECT_EQ(publishedState("Ethernet2"), learning);
}

// The number of turns varies how far the first change has come when learning replaces it, from not
// looked at yet to waiting on the held ring. Either way learning must not take the short cut that
// it has straight after discarding, because a change is still under way.
TEST_F(SpanningTree, LearningWaitsBehindAChangeThatIsUnderWay) {
  for (const int turns : {0, 1, 2, 10}) {
    SCOPED_TRACE(turns);
    setPortState("Ethernet2", forwarding);
    settle();
    holdRing();
    setPortState("Ethernet2", discarding);
    runTurns(turns);
    setPortState("Ethernet2", learning);
    // The port is still published as forwarding, since the chips forward it until the ring is
    // released. The discarding state in between is never seen.
    expectPublishedOnRelease("Ethernet2", forwarding, learning);

    // The other direction: the chips block the port, and a request that may let it forward is on
    // its way when learning is set.
    setPortState("Ethernet2", discarding);
    settle();
    holdRing();
    setPortState("Ethernet2", forwarding);
    runTurns(turns);
    setPortState("Ethernet2", learning);
    releaseRing();
    // Releasing the ring publishes nothing by itself; the state moves on only when the loop runs.
    EXPECT_EQ(publishedState("Ethernet2"), discarding);
    settle();
    EXPECT_EQ(publishedState("Ethernet2"), learning);
    EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  }
}

// The deletion is settled with the ring held, so the chips still forward Ethernet2 when the
// topology comes back. That is why learning has to wait here, although the port isn't published as
// forwarding any more.
TEST_F(SpanningTree, LearningWaitsForTheVlansOfATopologyThatIsBack) {
  holdRing();
  db.topologyConfig.topoConfigDel("Mst0");
  settle();
  const auto mst0 = Mox::make<Bridging::Topology::TopoConfig>("Mst0");
  // The topology gets its ports before it is added, so that it appears complete, in one step.
  mst0->topoPortConfigIs(intf("Ethernet1"))->stateIs(forwarding);
  mst0->topoPortConfigIs(intf("Ethernet2"))->stateIs(learning);
  db.topologyConfig.topoConfigAdd("Mst0", mst0);
  // Deleting the topology has reset the published state to disabled, and it stays so until the
  // VLANs are programmed.
  expectPublishedOnRelease("Ethernet2", disabled, learning);
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
}

TEST_F(SpanningTree, StateOfAPortThatLeavesItsPortChannelWaitsForItsVlans) {
  joinLag("Ethernet3", "Port-Channel1");
  addVlan(30, {trunk("Ethernet3"), trunk("Port-Channel1")});
  setPortState("Ethernet3", forwarding);
  settle();
  ASSERT_THAT(chips().members(30), ElementsAre("Ethernet3"));

  // The port's own state waits for a VLAN that is computed while it is a member, and then leaves.
  setPortStateBehind([&] { addMember(30, trunk("Ethernet4")); }, "Ethernet3", learning);
  leaveLag("Ethernet3");
  // Looks at the chips after every single turn, because a state published too early would be
  // hidden by the end. The bound of 100 turns keeps a loop that never becomes idle from hanging
  // the test.
  for (int turn = 0; turn < 100 && !box.idle(); ++turn) {
    runTurns(1);
    if (publishedState("Ethernet3") != learning) continue;
    EXPECT_THAT(chips().members(30), Not(Contains("Ethernet3"))) << "turn " << turn;
  }
  settle();
  EXPECT_EQ(publishedState("Ethernet3"), learning);
}

// Ethernet3 is in VLAN 30 by its own right and through the port-channel. While it is a member the
// port-channel's state decides for it, and otherwise its own. Each case blocks the one that
// decides only after the change, so a VLAN computed before the change still forwards Ethernet3 and
// must not count as carrying the block.
TEST_F(SpanningTree, BlockWaitsUntilAChangeOfLagMembershipIsTakenIn) {
  addVlan(30, {trunk("Ethernet3"), trunk("Port-Channel1")});
  addVlan(40, {trunk("Ethernet6")}, "Mst1");

  // Until the change is taken in, the VLANs come out as before, and those that the state waits for
  // may be programmed first: whether the state was recorded before the change or after it.
  const struct {
    // Whether Ethernet3 joins the port-channel in this case or leaves it.
    bool joins;
    bool recordedFirst;
    std::string blocked;
    // The port whose mirror key is written. It differs from row to row because the keys stay set,
    // so each write is a change.
    std::string mirror;
  } cases[] = {
      {false, true, "Ethernet3", "Ethernet4"},
      {false, false, "Ethernet3", "Ethernet5"},
      {true, true, "Port-Channel1", "Ethernet7"},
  };
  for (const auto& change : cases) {
    SCOPED_TRACE(change.blocked + (change.recordedFirst ? ", recorded first" : ""));
    // Puts Ethernet3 on the opposite side of the change first, whatever the row before left
    // behind.
    change.joins ? leaveLag("Ethernet3") : joinLag("Ethernet3", "Port-Channel1");
    setPortState("Ethernet3", forwarding);
    setPortState("Port-Channel1", forwarding);
    settle();
    ASSERT_THAT(chips().members(30), ElementsAre("Ethernet3"));

    if (change.recordedFirst) {
      // The VLANs wait for a write that the ring holds, which gets its turn before the LAG
      // processor.
      setPortStateBehind([&] { setMirrorKey(change.mirror, true); }, change.blocked, discarding);
    } else {
      // First the state is recorded; then a VLAN of another topology, computed again to no
      // effect, has the VLAN processor go next; and a write that goes to the ring at once has the
      // ring go before the LAG processor.
      setPortState(change.blocked, discarding);
      mapVlan(40, "Mst2");
      mapVlan(40, "Mst1");
      setMirrorKey(change.mirror, true);
    }
    change.joins ? joinLag("Ethernet3", "Port-Channel1") : leaveLag("Ethernet3");
    for (int turn = 0; turn < 100 && !box.idle(); ++turn) {
      runTurns(1);
      // Before the state is published the VLAN may still forward the port; from then on it may
      // not.
      if (publishedState(change.blocked) != discarding) continue;
      EXPECT_THAT(chips().members(30), IsEmpty()) << "turn " << turn;
    }
    settle();
    EXPECT_EQ(publishedState(change.blocked), discarding);
    EXPECT_THAT(chips().members(30), IsEmpty());
  }
}

// As a member, Ethernet3 forwards by the port-channel's state although its own is discarding. So
// once it leaves, going from discarding to learning does need programming, unlike for a port that
// the chips already block.
TEST_F(SpanningTree, LearningOfAPortThatLeavesItsPortChannelWaitsUntilTheLeaveIsTakenIn) {
  joinLag("Ethernet3", "Port-Channel1");
  addVlan(30, {trunk("Ethernet3"), trunk("Port-Channel1")});
  setPortState("Ethernet3", discarding);
  settle();
  ASSERT_THAT(chips().members(30), ElementsAre("Ethernet3"));

  leaveLag("Ethernet3");
  setPortState("Ethernet3", learning);
  // No turn has run yet, so the leave isn't taken in and the chips still forward the port.
  EXPECT_EQ(publishedState("Ethernet3"), discarding);
  settle();
  EXPECT_EQ(publishedState("Ethernet3"), learning);
  EXPECT_THAT(chips().members(30), IsEmpty());
}

TEST_F(SpanningTree, StateThatWaitedForAChangeThatIsTakenBackIsPublished) {
  // The topology lists a port that is in none of its VLANs, whose processing queues nothing there.
  joinLag("Ethernet3", "Port-Channel1");
  // Gives the LAG processor a second port to handle, so that one turn can end with the change of
  // Ethernet3 still waiting.
  joinLag("Ethernet5", "Port-Channel2");
  setPortState("Ethernet3", forwarding);
  settle();

  setPortStateBehind([&] { setMirrorKey("Ethernet4", true); }, "Ethernet3", discarding);
  leaveLag("Ethernet3");
  setForwardingModel("Ethernet5", Interface::ForwardingModel::routed);
  // The LAG processor serves one port a turn, and the other port first.
  Mox::activityManager().readCostIs([] { return 0.01; });
  runTurns(1);
  Mox::activityManager().readCostIs(nullptr);
  EXPECT_EQ(publishedState("Ethernet3"), forwarding);
  // Takes the leave back before it has been handled. The membership ends as it began, and the
  // waiting state must be published even though no VLAN changes on its account.
  joinLag("Ethernet3", "Port-Channel1");
  settle();
  EXPECT_EQ(publishedState("Ethernet3"), discarding);
}

// No VLAN is mapped to Mst1, so its state has nothing to wait for, even with the ring held.
TEST_F(SpanningTree, TopologyWithoutVlansPublishesItsStates) {
  holdRing();
  setPortState("Ethernet1", forwarding, "Mst1");
  settle();
  EXPECT_EQ(publishedState("Ethernet1", "Mst1"), forwarding);
}

// The ring stays held to the end, so the state can't be published because of a completion. It
// waits for VLANs 10 and 20: when 10 leaves, 20 still holds it back, and it comes out when 20 goes
// too.
TEST_F(SpanningTree, VlanThatLeavesIsNoLongerWaitedFor) {
  holdRing();
  setPortState("Ethernet2", discarding);
  settle();
  mapVlan(10, "");
  settle();
  EXPECT_EQ(publishedState("Ethernet2"), forwarding);

  mapVlan(20, "Mst1");
  settle();
  EXPECT_EQ(publishedState("Ethernet2"), discarding);
}

// VLAN 30's request was made under Mst1, where Ethernet2 forwards. When it completes, the VLAN
// already belongs to Mst0, where the port is discarding, so that completion must not count for the
// new state; only the next request carries it.
TEST_F(SpanningTree, VlanThatJoinsWhileInFlightIsWaitedForUntilItsNextRequest) {
  holdRing();
  setPortState("Ethernet2", discarding);
  setPortState("Ethernet2", forwarding, "Mst1");
  settle();
  addVlan(30, {trunk("Ethernet2")}, "Mst1");
  settle();

  // The ring's turn comes before the VLAN processor's.
  releaseRing();
  mapVlan(30, "Mst0");
  // One turn lets the first request complete, and the ring is held again before the next one can.
  runTurns(1);
  holdRing();
  EXPECT_THAT(chips().members(30), ElementsAre("Ethernet2"));
  expectPublishedOnRelease("Ethernet2", forwarding, discarding);
}

// The ring is held before the change can be programmed, so the state published before the stop has
// to stand until the release.
TEST_F(SpanningTree, RestartPublishesWhatChangedMeanwhileOnlyOnceTheChipsCarryIt) {
  stopAgent();
  setPortState("Ethernet2", discarding);
  holdRing();
  expectPublishedOnRelease("Ethernet2", forwarding, discarding);
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
}

// Here the request was already on the held ring when the agent stopped. The chips still forward
// Ethernet2 after the restart, so what they carry, not what was once requested, decides what is
// published.
TEST_F(SpanningTree, RestartOnAStalledRingPublishesOnlyOnceTheChipsCatchUp) {
  holdRing();
  setPortState("Ethernet2", discarding);
  settle();
  stopAgent();
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet2"));
  expectPublishedOnRelease("Ethernet2", forwarding, discarding);
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
}

TEST_F(SpanningTree, TearDownPublishesNothing) {
  setPortState("Ethernet9", forwarding);  // Not in the port map, so any handling would publish it.
  // Written by hand after the configured state, so that the two differ and any publication during
  // the stop would show.
  db.topologyStatus.topoStatus("Mst0")->topoPortStatus(intf("Ethernet9"))->stateIs(disabled);
  stopAgent();
  EXPECT_EQ(publishedState("Ethernet9"), disabled);
}

// The ring is never released before the check: a port without a place in the port map has nothing
// on the chips to wait for.
TEST_F(SpanningTree, PortThatLeavesThePortMapWhileItsStateWaitsGetsIt) {
  holdRing();
  setPortState("Ethernet2", discarding);
  unmapPort("Ethernet2");
  raisePortMapVersion();
  settle();
  EXPECT_EQ(publishedState("Ethernet2"), discarding);
}

// The discarding state that waited must be dropped with the port's place. If it were kept, the
// release would publish it over the forwarding state set since.
TEST_F(SpanningTree, StateThatWaitedForAPortDoesNotOutliveItsPlaceInThePortMap) {
  holdRing();
  setPortState("Ethernet2", discarding);
  settle();
  unmapPort("Ethernet2");
  raisePortMapVersion();
  setPortState("Ethernet2", forwarding);
  expectPublishedOnRelease("Ethernet2", forwarding, forwarding);
}

struct SpanningTreeOnMixedChassis : SpanningTree {
  SpanningTreeOnMixedChassis() : SpanningTree(mixedChassis) {}
};

// Reads the state with no turn in between, so it has to be published within the call that sets it.
TEST_F(SpanningTreeOnMixedChassis, PetraPortIsPublishedAtOnce) {
  setPortState("Ethernet9", forwarding);
  EXPECT_EQ(publishedState("Ethernet9"), forwarding);
}

/// Port states, VLAN mappings and the ring change at random, and every slice ends after one key.
class RestlessSpanningTree : public SpanningTree {
 protected:
  // Replaces the base fixture's set-up rather than adding to it, so VLANs 10 and 20 are made here,
  // with other ports. The clock gets its cost only after everything has settled.
  void SetUp() override {
    for (const auto& topo : topos) {
      for (const auto& port : ports) setPortState(port, forwarding, topo);
    }
    for (const int vlan : {10, 20, 30, 40}) {
      addVlan(vlan, {trunk(ports[0]), trunk(ports[1])});
      topoOf[vlan] = "Mst0";
    }
    settle();
    Mox::activityManager().readCostIs([] { return 0.01; });
  }

  // Of 16 draws, three set a port state, one remaps a VLAN and two work the ring. The other ten
  // change nothing, which gives work under way time to proceed. A draw added or moved changes the
  // whole sequence that follows.
  void changeSomething() {
    const std::string& topo = topos[random() % 2];
    const U32 choice = random() % 16;
    if (choice < 3) {
      setPortState(ports[random() % 2], static_cast<PortState>(random() % 4), topo);
    } else if (choice == 3) {
      const int vlan = 10 * static_cast<int>(1 + random() % 4);
      mapVlan(vlan, topoOf[vlan] = topo);
    } else if (choice == 4) {
      box.board().letThrough(random() % 8);
    } else if (choice == 5) {
      releaseRing();
    }
  }

  // A forwarding port has to be listed exactly once in each VLAN of the topology, and any other
  // port not at all: the comparison gives the count, 1 or 0.
  void expectChipsCarry(const std::string& topo, const std::string& port, PortState state) {
    for (const auto& [vlan, mapped] : topoOf) {
      if (mapped != topo) continue;
      EXPECT_THAT(chips().ingress(vlan), testing::Contains(port).Times(state == forwarding))
          << "VLAN " << vlan << " of " << topo << ", " << port << " published as " << state;
    }
  }

  /// Checks the states that are new since the last call.
  void checkPublications() {
    for (const auto& topo : topos) {
      for (const auto& port : ports) {
        const PortState state = publishedState(port, topo);
        const PortState before = std::exchange(seen[topo + port], state);
        // Learning straight after discarding promises nothing new.
        if (state != before && (state != learning || before == forwarding)) {
          expectChipsCarry(topo, port, state);
        }
      }
    }
  }

  const Names topos{"Mst0", "Mst1"};
  const Names ports{"Ethernet1", "Ethernet5"};
  std::mt19937 random{1};  // NOLINT(cert-msc32-c,cert-msc51-cpp): every run is to be the same.
  // The topology that the test last mapped each VLAN to, updated together with the configuration.
  std::map<int, std::string> topoOf;
  std::map<std::string, PortState> seen;
};

// Checks both before and after the turn, since a change can publish within its own call. Only
// about half of the steps run a turn, so changes pile up on one another. Each round goes on from
// where the last one ended.
TEST_F(RestlessSpanningTree, NeverPublishesAheadOfTheChipsAndEndsWithThePresentStates) {
  for (int round = 0; round < 200 && !HasFailure(); ++round) {
    SCOPED_TRACE(round);
    for (int step = 0; step < 100; ++step) {
      changeSomething();
      checkPublications();
      if (random() % 2) runTurns(1);
      checkPublications();
    }
    releaseRing();
    settle();
    checkPublications();
    for (const auto& [topo, config] : db.topologyConfig.topoConfigIterator()) {
      for (const auto& port : ports) {
        const PortState state = config->topoPortConfig(intf(port))->state();
        // At rest every state is compared, changed or not, and learning ports too must be absent
        // from the chips.
        EXPECT_EQ(publishedState(port, topo), state);
        expectChipsCarry(topo, port, state);
      }
    }
  }
}

}  // namespace
}  // namespace Support
