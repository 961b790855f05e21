#include "support/Switch.h"

namespace Support {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST_F(Switch, PortIsAMirrorDestinationWhileAnyMirrorKeyRemains) {
  settle();
  setMirrorKey("Ethernet1", true, "NoMirrorDest");
  settle();
  EXPECT_THAT(chips().tagged(10), IsEmpty());

  setMirrorKey("Ethernet1", true, "MirrorDest-a");
  setMirrorKey("Ethernet1", true, "MirrorDest-b");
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
  db.ethIntfStatus.intfStatusAdd(intf("Ethernet2"),
                                 Mox::make<Interface::EthIntfStatus>(intf("Ethernet2")));
  settle();
  EXPECT_THAT(chips().tagged(10), IsEmpty());
}

TEST_F(Switch, RefusedVlanLetsPortsGoAtOnceAndTakesTheRestWhenTheConflictEnds) {
  addVlan(10, {access("Ethernet1"), trunk("Ethernet2"), trunk("Ethernet3")});
  settle();
  setMirrorKey("Ethernet3", true);
  settle();
  takeFlushes();

  holdRing();
  setPortState("Ethernet2", discarding);
  addMember(10, trunk("Ethernet4"));
  settle();
  EXPECT_EQ(publishedState("Ethernet2"), forwarding);
  releaseRing();
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet3"));
  EXPECT_THAT(chips().tagged(10), ElementsAre("Ethernet2", "Ethernet3"));
  EXPECT_EQ(publishedState("Ethernet2"), discarding);
  EXPECT_THAT(takeFlushes(), ElementsAre("10/Ethernet2"));

  setMirrorKey("Ethernet3", false);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet3", "Ethernet4"));
  EXPECT_THAT(chips().tagged(10), ElementsAre("Ethernet2", "Ethernet3", "Ethernet4"));
  EXPECT_THAT(takeFlushes(), IsEmpty());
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
  EXPECT_THAT(chips().tagged(400), ElementsAre("Ethernet1", "Ethernet2", "Ethernet3"));

  setMirrorKey("Ethernet1", false);
  setVirtualCable("Ethernet2", 0);
  settle();
  EXPECT_THAT(chips().tagged(400), ElementsAre("Ethernet3"));
}

TEST_F(Switch, VirtualCableWhoseIdChangesLeavesItsOldMuxVlan) {
  setVirtualCable("Ethernet1", 400);
  settle();

  db.vcableStatus.defaultEveIs(intf("Ethernet1"), {401, intf("Ethernet1")});
  settle();
  EXPECT_THAT(chips().tagged(400), IsEmpty());
  EXPECT_THAT(chips().tagged(401), ElementsAre("Ethernet1"));
}

TEST_F(Switch, VirtualCableWhoseIdIsNoVlanHoldsNothingElseUp) {
  addVlan(10, {trunk("Ethernet2")});
  setVirtualCable("Ethernet1", 4095);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet2"));

  placePort("Ethernet1", 0, 9);
  placePort("Ethernet2", 0, 10);
  raisePortMapVersion();
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet2"));

  db.vcableStatus.defaultEveIs(intf("Ethernet1"), {400, intf("Ethernet1")});
  settle();
  EXPECT_THAT(chips().tagged(400), ElementsAre("Ethernet1"));
}

}  // namespace
}  // namespace Support
