/*
 * Follows translations through port map changes and agent restarts, comparing what the agent
 * publishes and what the chips hold with the inputs. Inputs go by interface name while chip bits
 * go by port position, so a new map has to move bits, and a port without a position loses them.
 * The restart tests stop the agent, may change inputs while it is down, and let settle() bring it
 * up again.
 */
#include "Translating.h"

namespace Support {
namespace {

TEST_F(Translating, BitsFollowPortsThatSwapPlaces) {
  addVlan(10, {trunk("Ethernet1")});
  addVlan(201, {trunk("Ethernet1"), trunk("Ethernet5")});
  translateIn("Ethernet1", 200, 10);
  // Ethernet5 is not in VLAN 10, so this translation blocks tag 201 for it although VLAN 201 lists
  // it. Its native mapping to 30 needs no such membership.
  translateIn("Ethernet5", 201, 10);
  translateOut("Ethernet1", 10, 200);
  mapNative("Ethernet5", in, 1, 30);
  settle();

  // The version comes while the map is invalid.
  db.kelpStatus.portMapValidIs(false);
  placePort("Ethernet1", 1, 1);
  placePort("Ethernet5", 0, 1);
  db.kelpStatus.portMapVersionNumberIs(db.kelpStatus.portMapVersionNumber() + 1);
  settle();
  // No new version follows, so validity itself has to set off the work that the version couldn't.
  db.kelpStatus.portMapValidIs(true);
  settle();
  EXPECT_THAT(chips().ingress(200), ElementsAre("Ethernet1"));
  EXPECT_THAT(chips().tagged(200), ElementsAre("Ethernet1"));
  EXPECT_THAT(chips().ingress(201), ElementsAre("Ethernet1"));
  EXPECT_THAT(chips().ingress(30), ElementsAre("Ethernet5"));
}

TEST_F(Translating, PortIsProgrammedAndPublishedOnlyWhileItIsMapped) {
  addVlan(10, {trunk("Ethernet1"), trunk("Ethernet2")});
  unmapPort("Ethernet2");
  raisePortMapVersion();
  for (const char* port : {"Ethernet1", "Ethernet2"}) {
    translateIn(port, 200, 10);
    translateOut(port, 10, 200);
    mapNative(port, in, 1, 30);
    mapNative(port, out, 5, 5);
  }
  settle();
  const Names whole = published("Ethernet1");
  ASSERT_EQ(whole.size(), 4U);

  unmapPort("Ethernet1");
  raisePortMapVersion();
  settle();
  // A native mapping from 5 to 5 takes no bit and stays published; 1 to 30 needs a bit that an
  // unmapped port can't have, and shows as 0 to 0.
  EXPECT_THAT(published("Ethernet1"), ElementsAre("egress native 5>5", "ingress native 0>0"));
  EXPECT_EQ(published("Ethernet1"), published("Ethernet2"));
  EXPECT_THAT(chips().ingress(200), IsEmpty());
  EXPECT_THAT(chips().tagged(200), IsEmpty());
  EXPECT_THAT(chips().ingress(30), IsEmpty());

  db.vlanMappingStatus.vlanXlateStatusDel(intf("Ethernet1"));
  // No settle() comes between, so the entry has to go as the input is deleted, not in later work.
  EXPECT_THAT(published("Ethernet1"), ElementsAre("absent"));

  placePort("Ethernet1", 0, 1);
  placePort("Ethernet2", 0, 2);
  raisePortMapVersion();
  settle();
  EXPECT_EQ(published("Ethernet2"), whole);
  EXPECT_THAT(chips().ingress(200), ElementsAre("Ethernet2"));
  EXPECT_THAT(chips().tagged(200), ElementsAre("Ethernet2"));
  EXPECT_THAT(chips().ingress(30), ElementsAre("Ethernet2"));
}

TEST_F(Translating, RestartWithNothingChangedWritesNothing) {
  addVlan(10, {trunk("Ethernet1"), trunk("Port-Channel1")});
  addVlan(201, {trunk("Ethernet2"), trunk("Ethernet3")});
  joinLag("Ethernet5", "Port-Channel1");
  translateIn("Ethernet1", 200, 10);
  translateIn("Ethernet5", 200, 10);
  translateIn("Ethernet2", 201, 10);
  translateOut("Ethernet1", 10, 202);
  mapNative("Ethernet1", in, 1, 30);
  settle();
  const U64 writes = chips().vlanWrites();

  // With whole backlogs in one slice, and with a slice for each key.
  for (const Mox::Seconds readCost : {0.0, 0.02}) {
    stopAgent();
    // An orderly stop withdraws the published entries, while the chips keep their bits.
    EXPECT_EQ(db.vlanXlateStatus.vlanXlateStatuss(), 0U);
    Mox::activityManager().readCostIs([readCost] { return readCost; });
    settle();
    EXPECT_EQ(chips().vlanWrites(), writes);
    EXPECT_THAT(chips().ingress(200), ElementsAre("Ethernet1", "Ethernet5"));
    EXPECT_THAT(published("Ethernet2"), ElementsAre("ingress 201>10"));
  }
}

TEST_F(Translating, RestartCleansWhatACrashLeftPublishedAndProgrammed) {
  addVlan(10, {trunk("Ethernet1")});
  translateIn("Ethernet1", 200, 10);
  translateIn("Ethernet1", 201, 10);
  translateOut("Ethernet1", 10, 202);
  mapNative("Ethernet1", out, 1, 203);
  translateOut("Ethernet2", 10, 204);
  settle();

  // A crash withdraws nothing.
  std::vector<Mox::Ptr<Bridging::VlanXlateStatus>> left;
  // Holding the pointers keeps the entries alive through the stop, so that they can be put back as
  // a crash would have left them.
  for (const auto& entry : db.vlanXlateStatus.vlanXlateStatusIterator())
    left.push_back(entry.value);
  stopAgent();
  for (const auto& status : left) db.vlanXlateStatus.vlanXlateStatusAdd(status->intfId(), status);

  input("Ethernet1").hwIngressVlanXlateDel(vlanId(200));
  translateOut("Ethernet1", 10, 205);
  unmapNative("Ethernet1", out);
  db.vlanMappingStatus.vlanXlateStatusDel(intf("Ethernet2"));
  settle();
  EXPECT_THAT(published("Ethernet1"), ElementsAre("egress 10>205", "ingress 201>10"));
  EXPECT_THAT(published("Ethernet2"), ElementsAre("absent"));
  EXPECT_THAT(chips().ingress(200), IsEmpty());
  // 202 went with a changed value, 203 with a removed native mapping, 204 with an interface whose
  // input was deleted.
  for (const int tag : {202, 203, 204}) EXPECT_THAT(chips().tagged(tag), IsEmpty()) << tag;
  EXPECT_THAT(chips().tagged(205), ElementsAre("Ethernet1"));
}

TEST_F(Translating, PortThatLeftTheMapWhileTheAgentWasDownLosesItsTagBit) {
  translateOut("Ethernet1", 10, 200);
  settle();
  stopAgent();
  unmapPort("Ethernet1");
  raisePortMapVersion();
  // The input still names Ethernet1, but the new map has no position for it, so the old bit has to
  // be found without that map.
  settle();
  EXPECT_THAT(chips().tagged(200), IsEmpty());
}

}  // namespace
}  // namespace Support
