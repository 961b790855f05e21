/*
 * Checks the tag bits that a port gets from a role, as a mirror destination or a virtual cable,
 * and what becomes of its membership when a VLAN or another client asks for a tag on it too. Such
 * a port is in conflict: it keeps its tag bit but is left out of the VLAN's members. The tests
 * change the inputs, let the box settle and compare the chips' entries, the published states and
 * the flushes. Holding the ring separates what the agent has decided from what the chips have, and
 * stopping the agent shows what a start makes of entries already there.
 */
#include "blinklog/Blinklog.h"
#include "support/SubIntfs.h"
#include "support/Switch.h"

namespace Support {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST_F(Switch, PortIsAMirrorDestinationWhileAnyMirrorKeyRemains) {
  settle();
  // This key contains MirrorDest but doesn't begin with it, and makes the port no destination.
  setMirrorKey("Ethernet1", true, "NoMirrorDest");
  settle();
  EXPECT_THAT(chips().tagged(10), IsEmpty());

  setMirrorKey("Ethernet1", true, "MirrorDest-a");
  setMirrorKey("Ethernet1", true, "MirrorDest-b");
  // One of two keys goes, and the other must be enough to keep the role.
  setMirrorKey("Ethernet1", false, "MirrorDest-a");
  settle();
  EXPECT_THAT(chips().tagged(10), ElementsAre("Ethernet1"));

  setMirrorKey("Ethernet1", false, "MirrorDest-b");
  settle();
  EXPECT_THAT(chips().tagged(10), IsEmpty());
}

TEST_F(Switch, MirrorDestinationEndsWhenItsStatusGoesOrIsReplaced) {
  setMirrorKey("Ethernet1", true);
  setMirrorKey("Ethernet2", true);
  settle();
  ASSERT_THAT(chips().tagged(10), ElementsAre("Ethernet1", "Ethernet2"));

  db.ethIntfStatus.intfStatusDel(intf("Ethernet1"));
  // The new status has no mirror key, so replacing the old one ends the role just as deletion does
  // for Ethernet1.
  db.ethIntfStatus.intfStatusAdd(intf("Ethernet2"),
                                 Mox::make<Interface::EthIntfStatus>(intf("Ethernet2")));
  settle();
  EXPECT_THAT(chips().tagged(10), IsEmpty());
}

/// Ethernet3 trunks VLANs 10 and 20, and takes a role that tags it whatever the VLANs ask: a mirror
/// destination, in both of them, or a virtual cable on VLAN 10, in that one alone.
class Conflict : public Switch, public testing::WithParamInterface<std::string> {
 public:
  void addVlans() {
    addVlan(10, {access("Ethernet1"), trunk("Ethernet3")});
    addVlan(20, {access("Ethernet2"), trunk("Ethernet3")});
  }
  void roleIs(bool taken) {
    if (GetParam() == "mirror") {
      setMirrorKey("Ethernet3", taken);
    } else {
      // Id 0 takes the cable away.
      setVirtualCable("Ethernet3", taken ? 10 : 0);
    }
  }
  /// What a mirror destination gives, which is in both VLANs, and what a virtual cable gives.
  Names byRole(Names mirror, Names cable) const {
    return GetParam() == "mirror" ? std::move(mirror) : std::move(cable);
  }
  /// The three entries of both VLANs.
  std::vector<Names> entries() {
    return {chips().ingress(10), chips().egress(10), chips().tagged(10),
            chips().ingress(20), chips().egress(20), chips().tagged(20)};
  }
  /// The same inputs on a box that is switched on for the first time.
  std::vector<Names> entriesOfAFreshBox(bool taken) {
    std::vector<Names> entries;
    {
      // A second fixture inside a running test: constructing it sets up another box. GetParam
      // reads a static member, so it gives the same role here as in the outer test.
      struct Fresh final : Conflict {
        void TestBody() override {}
      } fresh;
      fresh.addVlans();
      fresh.roleIs(taken);
      fresh.settle();
      entries = fresh.entries();
    }
    // Binary traces go back to this box's folder.
    Blinklog::defaultDirectoryIs(folder.path());
    return entries;
  }
  void TestBody() override {}
};
INSTANTIATE_TEST_SUITE_P(Switch, Conflict, testing::Values("mirror", "vCable"));

TEST_P(Conflict, LeavesOutThePortAloneFromAFreshStartAndLetsItInWhenItEnds) {
  addVlans();
  roleIs(true);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  // The mirror destination is in conflict in VLAN 20 as well, while the cable on VLAN 10 leaves
  // VLAN 20 as configured.
  EXPECT_EQ(chips().members(20), (byRole({"Ethernet2"}, {"Ethernet2", "Ethernet3"})));
  EXPECT_THAT(chips().tagged(10), ElementsAre("Ethernet3"));
  EXPECT_THAT(chips().tagged(20), ElementsAre("Ethernet3"));
  EXPECT_THAT(publishedFaps(10), ElementsAre(0));

  addMember(10, access("Ethernet4"));
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet4"));

  roleIs(false);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet3", "Ethernet4"));
  EXPECT_THAT(chips().members(20), ElementsAre("Ethernet2", "Ethernet3"));
  // The tag outlasts the role, because the trunk asks for it too.
  EXPECT_THAT(chips().tagged(10), ElementsAre("Ethernet3"));
  EXPECT_THAT(chips().tagged(20), ElementsAre("Ethernet3"));
  // Nothing took flushes before, so this covers the whole test: the port was out from the start,
  // and letting it in owes none.
  EXPECT_THAT(takeFlushes(), IsEmpty());
}

TEST_P(Conflict, TakesThePortOutOfARunningBoxAndFlushesItOnlyOnceTheChipsHaveIt) {
  addVlans();
  settle();
  takeFlushes();

  // Spanning tree also waits for VLAN 10, which the role writes again.
  holdRing();
  roleIs(true);
  setPortState("Ethernet1", discarding);
  settle();
  // With the ring held the chips still carry both ports, so neither the new state nor a flush may
  // be out yet. A flush this early would let addresses be learned again on a port that is about to
  // leave.
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet3"));
  EXPECT_EQ(publishedState("Ethernet1"), forwarding);
  EXPECT_THAT(takeFlushes(), IsEmpty());

  releaseRing();
  settle();
  EXPECT_THAT(chips().members(10), IsEmpty());
  EXPECT_EQ(chips().members(20), (byRole({"Ethernet2"}, {"Ethernet2", "Ethernet3"})));
  EXPECT_EQ(publishedState("Ethernet1"), discarding);
  // VLAN 10 loses Ethernet1 to spanning tree and Ethernet3 to the conflict. Only a mirror
  // destination loses VLAN 20 too.
  EXPECT_EQ(takeFlushes(), (byRole({"10/Ethernet1", "10/Ethernet3", "20/Ethernet3"},
                                   {"10/Ethernet1", "10/Ethernet3"})));

  // Undoes the block, so that the inputs match those of the fresh box, where just the role is set.
  setPortState("Ethernet1", forwarding);
  settle();
  stopAgent();
  // The entries reached through changes must equal those of a box that starts with the role in
  // place. They stay on the chips while the agent is stopped.
  EXPECT_EQ(entries(), entriesOfAFreshBox(true));
  // Settling also brings the stopped agent back.
  settle();
  roleIs(false);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet3"));
  EXPECT_THAT(takeFlushes(), IsEmpty());
  stopAgent();
  EXPECT_EQ(entries(), entriesOfAFreshBox(false));
}

TEST_P(Conflict, ARestartFindsWhatTheLastAgentLeftOutAndWhatChangedMeanwhile) {
  addVlans();
  roleIs(true);
  settle();
  const U64 writes = chips().vlanWrites();
  restart();
  // The entries already leave the port out, so the new agent has nothing to write.
  EXPECT_EQ(chips().vlanWrites(), writes);
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  EXPECT_THAT(takeFlushes(), IsEmpty());

  // The conflict ends while the agent is down, and comes back.
  stopAgent();
  roleIs(false);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet3"));
  EXPECT_THAT(takeFlushes(), IsEmpty());
  stopAgent();
  roleIs(true);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  // The chips still carried Ethernet3 when the agent stopped, so a conflict that begins while it
  // is down owes the same flush as one that begins while it runs.
  EXPECT_EQ(takeFlushes(), (byRole({"10/Ethernet3", "20/Ethernet3"}, {"10/Ethernet3"})));
  restart();
  EXPECT_THAT(takeFlushes(), IsEmpty());
}

TEST_F(Switch, PortInConflictIsLeftOutWhileTheOthersComeAndGoAsAsked) {
  addVlan(10, {access("Ethernet1"), trunk("Ethernet2"), trunk("Ethernet3")});
  settle();
  setMirrorKey("Ethernet3", true);
  settle();
  // Takes Ethernet3's flush here, so that the later check sees only what the next changes cause.
  EXPECT_THAT(takeFlushes(), ElementsAre("10/Ethernet3"));

  holdRing();
  // A block and a new member meet in one VLAN while Ethernet3 is left out: the state must wait for
  // the chips, and neither change may bring Ethernet3 back.
  setPortState("Ethernet2", discarding);
  addMember(10, trunk("Ethernet4"));
  settle();
  EXPECT_EQ(publishedState("Ethernet2"), forwarding);
  releaseRing();
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet4"));
  // A tag doesn't depend on forwarding: Ethernet2 is blocked and keeps its bit.
  EXPECT_THAT(chips().tagged(10), ElementsAre("Ethernet2", "Ethernet3", "Ethernet4"));
  EXPECT_EQ(publishedState("Ethernet2"), discarding);
  EXPECT_THAT(takeFlushes(), ElementsAre("10/Ethernet2"));

  setMirrorKey("Ethernet3", false);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet3", "Ethernet4"));
  EXPECT_THAT(chips().tagged(10), ElementsAre("Ethernet2", "Ethernet3", "Ethernet4"));
  EXPECT_THAT(takeFlushes(), IsEmpty());
}

/// Whose chips have one core, so that an entry can be looked at between any two cmdlets.
class AradSwitch : public Switch {
 protected:
  AradSwitch() : Switch(aradBox) {}
};

TEST_F(AradSwitch, PortThatAnotherClientsTagLeavesOutComesBackOnlyAsTheMainClientAsks) {
  addVlan(10, {access("Ethernet1"), access("Ethernet3")});
  setMirrorKey("Ethernet3", true);
  settle();
  // Ethernet3 is an access port, so its role alone is no conflict and it has been a member until
  // now. The tag that the subinterface puts on VLAN 10 makes it one.
  setSubIntf(db, "Ethernet3.1", 10, 300);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  EXPECT_THAT(takeFlushes(), ElementsAre("10/Ethernet3"));

  // The tag goes while spanning tree blocks the port. Had the port carried the VLAN in between,
  // it would be owed a flush.
  holdRing();
  // Settling before the block lets the agent work out the port's return first, with the ring still
  // held.
  removeSubIntf(db, "Ethernet3.1");
  settle();
  setPortState("Ethernet3", discarding);
  settle();
  bool carried = false;
  while (!box.board().ringEmpty()) {
    // One cmdlet at a time, since the port might be carried only between two of them; `carried`
    // remembers that once it is set.
    box.board().letThrough(1);
    settle();
    carried |= std::ranges::count(chips().ingress(10), "Ethernet3") != 0;
  }
  releaseRing();
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  const Names flushes = takeFlushes();
  // Both outcomes are accepted, as long as a port that was carried at some point is flushed.
  EXPECT_TRUE(!carried || std::ranges::count(flushes, "10/Ethernet3") != 0);

  setPortState("Ethernet3", forwarding);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet3"));
}

TEST_F(Switch, RestartKeepsMirrorAndVirtualCablePortsWithoutAWrite) {
  addVlan(400, {trunk("Ethernet3")});
  settle();
  setMirrorKey("Ethernet1", true);
  setVirtualCable("Ethernet2", 400);
  settle();
  const U64 writes = chips().vlanWrites();

  restart();
  EXPECT_EQ(chips().vlanWrites(), writes);
  // Three ports, three reasons for a tag: a mirror destination, a cable and a trunk.
  EXPECT_THAT(chips().tagged(400), ElementsAre("Ethernet1", "Ethernet2", "Ethernet3"));

  setMirrorKey("Ethernet1", false);
  setVirtualCable("Ethernet2", 0);
  settle();
  // The restarted agent must still tell the roles' bits from the trunk's to clear just the first
  // two.
  EXPECT_THAT(chips().tagged(400), ElementsAre("Ethernet3"));
}

TEST_F(Switch, VirtualCableWhoseIdChangesLeavesItsOldMuxVlan) {
  setVirtualCable("Ethernet1", 400);
  settle();

  // The id changes in a single write, with no 0 in between, so the agent has to remember 400 to
  // clear the port's bit there.
  db.vcableStatus.defaultEveIs(intf("Ethernet1"), {401, intf("Ethernet1")});
  settle();
  EXPECT_THAT(chips().tagged(400), IsEmpty());
  EXPECT_THAT(chips().tagged(401), ElementsAre("Ethernet1"));
}

TEST_F(Switch, VirtualCableWhoseIdIsNoVlanHoldsNothingElseUp) {
  addVlan(10, {trunk("Ethernet2")});
  // 4094 is the last VLAN id, so 4095 has no entry to write.
  setVirtualCable("Ethernet1", 4095);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet2"));

  // VLAN 10 must follow the new port places too while the cable's id is still unusable.
  placePort("Ethernet1", 0, 9);
  placePort("Ethernet2", 0, 10);
  raisePortMapVersion();
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet2"));

  // A usable id must then take effect like a first one.
  db.vcableStatus.defaultEveIs(intf("Ethernet1"), {400, intf("Ethernet1")});
  settle();
  EXPECT_THAT(chips().tagged(400), ElementsAre("Ethernet1"));
}

}  // namespace
}  // namespace Support
