/*
 * Drives translations and native mappings through the agent and compares the chips' bits with the
 * published entries. An ingress translation ties its tag to a VLAN, so the tag's bit follows the
 * port's membership and state there; egress translations and native mappings need no membership,
 * though a topology can block an ingress native mapping. Publication and bits are checked apart,
 * because a mapping can be published without a bit. Tests that hold the command ring look at the
 * time between a change and its arrival in the chips.
 */
#include "Translating.h"

namespace Support {
namespace {

TEST_F(Translating, TagIsAdmittedExactlyWhileThePortIsAHardwareMemberOfItsVlan) {
  addVlan(10, {trunk("Ethernet1")});
  translateIn("Ethernet1", 200, 10);
  translateIn("Ethernet5", 200, 10);
  settle();
  EXPECT_THAT(chips().ingress(200), ElementsAre("Ethernet1"));
  EXPECT_THAT(chips().egress(200), IsEmpty());
  EXPECT_THAT(published("Ethernet5"), ElementsAre("ingress 200>10"));

  // Joining the LAG makes Ethernet5 a hardware member of VLAN 10 through Port-Channel1, with no
  // change to its translation.
  addMember(10, trunk("Port-Channel1"));
  joinLag("Ethernet5", "Port-Channel1");
  settle();
  EXPECT_THAT(chips().ingress(200), ElementsAre("Ethernet1", "Ethernet5"));

  setPortState("Ethernet1", discarding);
  settle();
  EXPECT_THAT(chips().ingress(200), ElementsAre("Ethernet5"));

  removeVlan(10);
  settle();
  EXPECT_THAT(chips().ingress(200), IsEmpty());
}

TEST_F(Translating, BlockedTagTakesThePortOutOfAnotherClientsIngressEntry) {
  addVlan(200, {trunk("Ethernet1"), trunk("Ethernet2")});
  // Ethernet1 is in VLAN 200 but not in 10, so tag 200 may not enter there. The block takes
  // ingress alone; the egress bit still belongs to VLAN 200.
  translateIn("Ethernet1", 200, 10);
  settle();
  EXPECT_THAT(chips().ingress(200), ElementsAre("Ethernet2"));
  EXPECT_THAT(chips().egress(200), ElementsAre("Ethernet1", "Ethernet2"));

  input("Ethernet1").hwIngressVlanXlateDel(vlanId(200));
  settle();
  EXPECT_THAT(chips().members(200), ElementsAre("Ethernet1", "Ethernet2"));
  // An empty entry, not "absent": the interface still has its input.
  EXPECT_THAT(published("Ethernet1"), IsEmpty());
}

TEST_F(Translating, EgressTagStaysWhileAnyVlanIsTranslatedToIt) {
  translateOut("Ethernet1", 10, 200);
  translateOut("Ethernet1", 11, 200);
  settle();
  // VLAN 11 still goes out as 200, so removing the first of two users must not clear the bit.
  input("Ethernet1").hwEgressVlanXlateDel(vlanId(10));
  settle();
  EXPECT_THAT(chips().tagged(200), ElementsAre("Ethernet1"));
  EXPECT_THAT(published("Ethernet1"), ElementsAre("egress 11>200"));

  input("Ethernet1").hwEgressVlanXlateDel(vlanId(11));
  settle();
  EXPECT_THAT(chips().tagged(200), IsEmpty());
}

TEST_F(Translating, ValueThatChangesInPlaceUndoesItsOldPairing) {
  addVlan(10, {trunk("Ethernet1")});
  translateIn("Ethernet1", 200, 10);
  translateOut("Ethernet1", 10, 200);
  settle();

  translateIn("Ethernet1", 200, 11);
  translateOut("Ethernet1", 10, 201);
  // Has VLAN 10 served again. Had the pairing of 10 with 200 outlived the change, this would let
  // tag 200 back in for Ethernet1, which is still a member of 10.
  addMember(10, trunk("Ethernet2"));
  settle();
  EXPECT_THAT(chips().ingress(200), IsEmpty());
  EXPECT_THAT(chips().tagged(200), IsEmpty());
  EXPECT_THAT(chips().tagged(201), ElementsAre("Ethernet1"));
  EXPECT_THAT(published("Ethernet1"), ElementsAre("egress 10>201", "ingress 200>11"));

  addVlan(11, {trunk("Ethernet1")});
  // For egress a value of 0 is accepted and means no translation, so the published line and the
  // bit both go.
  translateOut("Ethernet1", 10, 0);
  settle();
  EXPECT_THAT(chips().ingress(200), ElementsAre("Ethernet1"));
  EXPECT_THAT(chips().tagged(201), IsEmpty());
  EXPECT_THAT(published("Ethernet1"), ElementsAre("ingress 200>11"));
}

TEST_F(Translating, TranslationIntoNoVlanIsAnErrorThatSparesTheOthers) {
  addVlan(10, {trunk("Ethernet1")});
  translateIn("Ethernet1", 200, 0);
  translateIn("Ethernet1", 201, 10);
  settle();
  EXPECT_THAT(takeHandlerError(), testing::HasSubstr("VlanId::value < 1 or > 4094 not allowed"));
  EXPECT_THAT(published("Ethernet1"), ElementsAre("ingress 201>10"));

  // Here the bad value replaces one that worked, and the error must not keep the old one's bit.
  translateIn("Ethernet1", 201, 0);
  settle();
  EXPECT_NE(takeHandlerError(), "");
  EXPECT_THAT(chips().ingress(201), IsEmpty());
}

TEST_F(Translating, InterfaceThatIsReplacedOrRemovedLosesWhatItHad) {
  addVlan(10, {trunk("Ethernet1")});
  translateIn("Ethernet1", 200, 10);
  translateOut("Ethernet1", 10, 200);
  mapNative("Ethernet1", in, 1, 30);
  settle();

  const auto other = Mox::make<Bridging::VlanXlateStatus>(intf("Ethernet1"));
  other->hwIngressVlanXlateIs(vlanId(201), vlanId(10));
  db.vlanMappingStatus.vlanXlateStatusAdd(intf("Ethernet1"), other);
  // Goes into the new object, which input() now finds under the name; the old object's native
  // mapping to 30 must leave nothing behind.
  mapNative("Ethernet1", out, 1, 31);
  settle();
  EXPECT_THAT(published("Ethernet1"), ElementsAre("egress native 1>31", "ingress 201>10"));
  EXPECT_THAT(chips().ingress(200), IsEmpty());
  EXPECT_THAT(chips().tagged(200), IsEmpty());
  EXPECT_THAT(chips().ingress(30), IsEmpty());
  EXPECT_THAT(chips().ingress(201), ElementsAre("Ethernet1"));

  db.vlanMappingStatus.vlanXlateStatusDel(intf("Ethernet1"));
  // Has VLAN 10 worked out again, so a pairing left behind for tag 201 would show.
  addMember(10, trunk("Ethernet2"));
  settle();
  EXPECT_THAT(published("Ethernet1"), ElementsAre("absent"));
  EXPECT_THAT(chips().ingress(201), IsEmpty());
  EXPECT_THAT(chips().tagged(31), IsEmpty());
}

TEST_F(Translating, PortChannelsMappingsArePublishedAndTakeNoBits) {
  addVlan(10, {trunk("Port-Channel1")});
  // An active member doesn't inherit its LAG's mappings: Ethernet1 gets no bit for 200 from either
  // of them.
  joinLag("Ethernet1", "Port-Channel1");
  translateIn("Port-Channel1", 200, 10);
  mapNative("Port-Channel1", out, 1, 200);
  settle();
  EXPECT_THAT(published("Port-Channel1"), ElementsAre("egress native 1>200", "ingress 200>10"));
  EXPECT_THAT(chips().ingress(200), IsEmpty());
  EXPECT_THAT(chips().tagged(200), IsEmpty());
}

TEST_F(Translating, ChangesThatMeetARequestInFlightCostOneMore) {
  addVlan(200, {trunk("Ethernet3")});
  settle();
  // The first change's request stays in flight; the next two gather behind it and go together, so
  // three changes cost two updates.
  holdRing();
  const U64 before = client().vlanMappingCodef()->updatesProcessed();
  for (const char* port : {"Ethernet1", "Ethernet2", "Ethernet5"}) {
    translateOut(port, 10, 200);
    settle();
  }
  releaseRing();
  settle();
  EXPECT_THAT(chips().tagged(200), ElementsAre("Ethernet1", "Ethernet2", "Ethernet3", "Ethernet5"));
  EXPECT_THAT(chips().members(200), ElementsAre("Ethernet3"));
  EXPECT_EQ(client().vlanMappingCodef()->updatesProcessed() - before, 2U);
}

TEST_F(Translating, ServedVlanIsWorkedOutOnceMoreForAllItsTags) {
  addVlan(10, {trunk("Ethernet1"), trunk("Ethernet2")});
  addVlan(11, {trunk("Ethernet1")});
  for (const int tag : {200, 201, 202}) translateIn("Ethernet1", tag, 10);
  translateIn("Ethernet2", 200, 10);
  settle();

  const TraceCapture trace("KelpTopoAgent", 5);
  addMember(10, trunk("Ethernet3"));
  addMember(11, trunk("Ethernet2"));
  settle();
  const auto computations = [&](const std::string& vlan) {
    return std::count(trace.texts.begin(), trace.texts.end(),
                      "Expanding lag ports for topoPortBits for vlan " + vlan);
  };
  // VLAN 10 is worked out once for itself and once for its tags together, while VLAN 11 serves no
  // tag. A pass for each of the three tags would make the ratio four to one.
  EXPECT_EQ(computations("10"), 2 * computations("11"));
  // Two counts of 0 would satisfy the comparison of 10 with 11.
  EXPECT_GT(computations("11"), 0);
}

TEST_F(Translating, NativeMappingFollowsItsInput) {
  settle();
  for (const Direction& dir : {in, out}) {
    SCOPED_TRACE(dir.title);
    const auto expect = [&](const std::string& ids, int tag) {
      settle();
      EXPECT_THAT(published("Ethernet1"), ElementsAre(Mox::join({dir.type, " native ", ids})));
      // Looks at the target of each step, so a bit left behind by an earlier one fails too.
      for (const int id : {20, 30, 40}) {
        EXPECT_EQ(portsOf(dir, id), id == tag ? Names{"Ethernet1"} : Names{}) << ids;
      }
    };
    Bridging::VlanXlateMapping& mapping = mapNative("Ethernet1", dir, 10, 20);
    expect("10>20", 20);
    mapping.mappedVlanIdIs(vlanId(30));
    expect("10>30", 30);
    // Mapping 30 to itself translates nothing: it is published but takes no bit, and neither does
    // a mapping to none.
    mapping.nativeVlanIdIs(vlanId(30));
    expect("30>30", 0);
    mapping.nativeVlanIdIs(vlanId(11));
    expect("11>30", 30);
    mapping.mappedVlanIdIs({});
    expect("11>0", 0);
    mapping.mappedVlanIdIs(vlanId(20));
    // Replaces the object before the agent has settled on 20, so the change just made to the old
    // one must leave no bit.
    mapNative("Ethernet1", dir, 1, 40);
    expect("1>40", 40);

    unmapNative("Ethernet1", dir);
    settle();
    EXPECT_THAT(portsOf(dir, 40), IsEmpty());
    EXPECT_THAT(published("Ethernet1"), IsEmpty());
  }
}

TEST_F(Translating, SharedBitStaysWhileATranslationOrANativeMappingNeedsIt) {
  addVlan(20, {trunk("Ethernet1")});
  for (const Direction& dir : {in, out}) {
    SCOPED_TRACE(dir.title);
    // Ingress 200 to 20 and egress 20 to 200 both need the bit of tag 200, as does native 1 to
    // 200.
    const auto [key, value] = dir.isIngress() ? std::pair(200, 20) : std::pair(20, 200);
    (input("Ethernet1").*dir.xlateIs)(vlanId(key), vlanId(value));
    mapNative("Ethernet1", dir, 1, 200);
    settle();

    unmapNative("Ethernet1", dir);
    settle();
    EXPECT_THAT(portsOf(dir, 200), ElementsAre("Ethernet1"));

    // One need replaces the other without a settle() between, and the bit has to stay for the one
    // that remains.
    mapNative("Ethernet1", dir, 1, 200);
    (input("Ethernet1").*dir.xlateDel)(vlanId(key));
    settle();
    EXPECT_THAT(portsOf(dir, 200), ElementsAre("Ethernet1"));

    unmapNative("Ethernet1", dir);
    settle();
    EXPECT_THAT(portsOf(dir, 200), IsEmpty());
  }
}

TEST_F(Translating, NativeMappingOverridesABlockedTranslationWhicheverCameFirst) {
  addVlan(200, {trunk("Ethernet1"), trunk("Ethernet2")});
  settle();
  translateIn("Ethernet1", 200, 10);
  mapNative("Ethernet1", in, 1, 200);
  mapNative("Ethernet2", in, 1, 200);
  translateIn("Ethernet2", 200, 10);
  // VLAN 10 gets neither Ethernet1 nor Ethernet2, so both translations block tag 200; the native
  // mappings win in either order of creation.
  addVlan(10, {trunk("Ethernet3")});
  settle();
  EXPECT_THAT(chips().ingress(200), ElementsAre("Ethernet1", "Ethernet2"));

  // The translation has been there all along, and blocks again though Ethernet1 is a member of
  // VLAN 200.
  unmapNative("Ethernet1", in);
  settle();
  EXPECT_THAT(chips().ingress(200), ElementsAre("Ethernet2"));
}

TEST_F(Translating, NativeMappingAdmitsNoPortThatTheTagsTopologyBlocks) {
  addVlan(30, {trunk("Ethernet1"), trunk("Ethernet2")});
  // A LAG's state counts for its active members, so Ethernet5 is blocked, and Ethernet6 will be
  // once it joins. Until then Ethernet6 is admitted because it forwards, without being in VLAN 30.
  joinLag("Ethernet5", "Port-Channel1");
  setPortState("Port-Channel1", discarding);
  setPortState("Ethernet6", forwarding);
  for (const char* port : {"Ethernet1", "Ethernet3", "Ethernet5", "Ethernet6"}) {
    mapNative(port, in, 1, 30);
  }
  settle();
  // Ethernet3 is in no VLAN and not in the topology, so nothing stands in its way.
  EXPECT_THAT(chips().ingress(30), ElementsAre("Ethernet1", "Ethernet2", "Ethernet3", "Ethernet6"));

  setPortState("Ethernet1", discarding);
  joinLag("Ethernet6", "Port-Channel1");
  settle();
  EXPECT_THAT(chips().ingress(30), ElementsAre("Ethernet2", "Ethernet3"));
  EXPECT_THAT(chips().egress(30), ElementsAre("Ethernet2"));
  EXPECT_THAT(published("Ethernet1"), ElementsAre("ingress native 1>30"));
  verify();

  // Learning needs no new membership, but a port that comes or goes with it changes the tag.
  Bridging::Topology::TopoConfig& mst0 = *db.topologyConfig.topoConfig("Mst0");
  const auto learner = Mox::make<Bridging::Topology::TopoPortConfig>(intf("Ethernet3"));
  learner->stateIs(learning);
  mst0.topoPortConfigAdd(intf("Ethernet3"), learner);
  settle();
  EXPECT_THAT(chips().ingress(30), ElementsAre("Ethernet2"));
  verify();
  mst0.topoPortConfigDel(intf("Ethernet3"));
  settle();
  EXPECT_THAT(chips().ingress(30), ElementsAre("Ethernet2", "Ethernet3"));
  mst0.topoPortConfigAdd(intf("Ethernet3"), learner);
  settle();

  // What the topology lists for an active member itself counts no more than it does for the VLAN.
  setPortState("Ethernet1", forwarding);
  setPortState("Port-Channel1", forwarding);
  setPortState("Ethernet5", discarding);
  settle();
  EXPECT_THAT(chips().ingress(30), ElementsAre("Ethernet1", "Ethernet2", "Ethernet5", "Ethernet6"));
  verify();
}

TEST_F(Translating, BlockIsPublishedOnlyOnceTheChipsHoldTheTagsThatFollowIt) {
  const struct {
    const char* name;
    std::function<void()> configure;
    /// While the block is on its way.
    std::function<void()> meanwhile;
    std::vector<int> tags;
  } cases[] = {
      {"translations into the VLAN",
       [&] {
         addVlan(10, {trunk("Ethernet1"), trunk("Ethernet3")});
         for (const int tag : {200, 201, 202}) translateIn("Ethernet3", tag, 10);
       },
       [] {},
       {200, 201, 202}},
      // The VLAN's own request needs no command, and so completes as it is posted.
      {"a native mapping into a VLAN that the port isn't in",
       [&] {
         addVlan(20, {trunk("Ethernet1")});
         mapNative("Ethernet3", in, 1, 20);
       },
       [] {},
       {20}},
      // Its VLAN has been served already.
      {"a translation that comes meanwhile",
       [&] {
         addVlan(10, {trunk("Ethernet1"), trunk("Ethernet3")});
         // VLAN 200 is in Mst1, and Ethernet3 has tag 200 as its member; the translation that
         // comes later ties the tag to VLAN 10, where the port is being blocked.
         addVlan(200, {trunk("Ethernet3")}, "Mst1");
       },
       [&] { translateIn("Ethernet3", 200, 10); },
       {200}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    each.configure();
    settle();
    for (const int tag : each.tags) {
      // If the bit weren't there first, its absence later would prove nothing.
      ASSERT_THAT(chips().ingress(tag), testing::Contains("Ethernet3"));
    }

    holdRing();
    setPortState("Ethernet3", discarding);
    settle();
    each.meanwhile();
    settle();
    for (int cmdlets = 0; publishedState("Ethernet3") == forwarding; ++cmdlets) {
      ASSERT_LT(cmdlets, 100) << "never published";
      // One cmdlet at a time, to stop as soon as the block is published; the tags must be out of
      // the chips by then, with the rest of the ring still held.
      box.board().letThrough(1);
      settle();
    }
    for (const int tag : each.tags) {
      EXPECT_THAT(chips().ingress(tag), testing::Not(testing::Contains("Ethernet3"))) << tag;
    }

    releaseRing();
    // Undoes what the case set up, since the cases share one switch and count on Ethernet3
    // forwarding at the start.
    for (const int vlan : {10, 20, 200}) removeVlan(vlan);
    db.vlanMappingStatus.vlanXlateStatusDel(intf("Ethernet3"));
    setPortState("Ethernet3", forwarding);
    settle();
  }
}

TEST_F(Translating, LearningWaitsForATagThatANativeMappingTakesOutOfATopologyWhenItsVlanJoins) {
  setPortState("Ethernet2", disabled, "Mst1");
  // VLAN 40 isn't in Mst1 yet, so the port's disabled state there doesn't stop the mapping.
  mapNative("Ethernet2", in, 1, 40);
  settle();
  ASSERT_THAT(chips().ingress(40), ElementsAre("Ethernet2"));

  // Its VLAN joins a topology that doesn't let the port forward; the chips still admit the tag.
  holdRing();
  mapVlan(40, "Mst1");
  settle();
  setPortState("Ethernet2", learning, "Mst1");
  settle();
  // The ring holds back the command that takes tag 40 out, and publishing the new state now would
  // have the port learn while the chips still admit the tag.
  EXPECT_EQ(publishedState("Ethernet2", "Mst1"), disabled);

  releaseRing();
  settle();
  EXPECT_THAT(chips().ingress(40), IsEmpty());
  EXPECT_EQ(publishedState("Ethernet2", "Mst1"), learning);
}

}  // namespace
}  // namespace Support
