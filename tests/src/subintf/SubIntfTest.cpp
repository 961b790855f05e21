/*
 * Checks the VLAN bits that subinterfaces need on the chips. A subinterface has a tag, which its
 * port must admit and send, and an internal VLAN, in which its port needs the egress bit. The
 * tests change subinterfaces, port places and the other clients' configuration, then settle and
 * read the ingress, egress and tag bits back. They cover bits shared between subinterfaces or
 * clients, restarts with changes in between, and the verification that compares the client's
 * vectors with its configuration and the hardware shadow.
 */
#include "agent/KelpTopoAgent.h"
#include "subintf/KelpTopoSubIntfIvyHelper.h"
#include "subintf/SubIntfVlanCodef.h"
#include "support/SubIntfs.h"
#include "support/Switch.h"
#include "writer/TopoSchanSm.h"

namespace Support {
namespace {

using namespace Hardware::KelpTopo;
using testing::ElementsAre;
using testing::IsEmpty;

class SubIntf : public Switch {
 protected:
  /// The ports that admit and send a tag.
  Names tagPorts(int tag) {
    // Holds only where no other client sets just one of the two bits. While VLAN 300 is shared by
    // three clients, the merge test reads the vectors one by one instead.
    EXPECT_EQ(chips().ingress(tag), chips().tagged(tag));
    return chips().ingress(tag);
  }
  KelpTopoSubIntfSm& sm() { return *agent().subIntfSm(); }
};

TEST_F(SubIntf, SetsItsThreeBitsAndTakesThemAlong) {
  joinLag("Ethernet5", "Port-Channel1");
  setSubIntf(db, "Ethernet2.1", 300, 1006);
  settle();
  setSubIntf(db, "Ethernet5.1", 300, 1007);
  // A subinterface on the port channel itself gets no bits, not even on the member Ethernet5,
  // whereas one on the member port does.
  setSubIntf(db, "Port-Channel1.1", 301, 1008);
  settle();
  EXPECT_THAT(tagPorts(300), ElementsAre("Ethernet2", "Ethernet5"));
  EXPECT_THAT(chips().egress(300), IsEmpty());
  EXPECT_THAT(chips().egress(1006), ElementsAre("Ethernet2"));
  EXPECT_THAT(tagPorts(1006), IsEmpty());
  EXPECT_THAT(tagPorts(301), IsEmpty());
  EXPECT_THAT(chips().egress(1008), IsEmpty());

  // With tag and internal VLAN equal, all three bits land in VLAN 302, and those of 300 and 1006
  // have to go.
  setSubIntf(db, "Ethernet2.1", 302, 302);
  removeSubIntf(db, "Ethernet5.1");
  settle();
  EXPECT_THAT(tagPorts(300), IsEmpty());
  EXPECT_THAT(chips().egress(1006), IsEmpty());
  EXPECT_THAT(chips().egress(1007), IsEmpty());
  EXPECT_THAT(tagPorts(302), ElementsAre("Ethernet2"));
  EXPECT_THAT(chips().egress(302), ElementsAre("Ethernet2"));
}

TEST_F(SubIntf, SharedBitStaysWhileOneSubinterfaceOfThePortNeedsIt) {
  setSubIntf(db, "Ethernet2.1", 300, 1006);
  setSubIntf(db, "Ethernet2.2", 300, 1007);
  // VLAN 1007 is this one's tag and the internal VLAN of Ethernet2.2, so ingress and egress bits
  // of one VLAN have different owners.
  setSubIntf(db, "Ethernet2.3", 1007, 1006);
  settle();

  // Ethernet2.2 still needs tag 300 and Ethernet2.3 still needs internal VLAN 1006, so neither bit
  // may go yet.
  removeSubIntf(db, "Ethernet2.1");
  settle();
  EXPECT_THAT(tagPorts(300), ElementsAre("Ethernet2"));
  EXPECT_THAT(chips().egress(1006), ElementsAre("Ethernet2"));

  removeSubIntf(db, "Ethernet2.2");
  settle();
  EXPECT_THAT(tagPorts(300), IsEmpty());
  EXPECT_THAT(chips().egress(1007), IsEmpty()) << "a tag doesn't keep an internal VLAN's bit";
  EXPECT_THAT(tagPorts(1007), ElementsAre("Ethernet2"));
}

TEST_F(SubIntf, BitsFollowPortsThatSwapLeaveAndComeBack) {
  setSubIntf(db, "Ethernet1.1", 301, 1001);
  setSubIntf(db, "Ethernet5.1", 305, 1005);
  setSubIntf(db, "Ethernet2.1", 302, 1002);
  settle();

  placePort("Ethernet1", 1, 1);
  placePort("Ethernet5", 0, 1);
  unmapPort("Ethernet2");
  // Ethernet3 takes the place that Ethernet2 gives up. A bit left behind there would appear as
  // Ethernet3 in 302 or 1002.
  placePort("Ethernet3", 0, 2);
  raisePortMapVersion();
  settle();
  EXPECT_THAT(tagPorts(301), ElementsAre("Ethernet1"));
  EXPECT_THAT(chips().egress(1005), ElementsAre("Ethernet5"));
  EXPECT_THAT(tagPorts(302), IsEmpty());
  EXPECT_THAT(chips().egress(1002), IsEmpty());

  db.kelpStatus.portMapValidIs(false);
  placePort("Ethernet2", 1, 9);
  raisePortMapVersion();
  settle();
  db.kelpStatus.portMapValidIs(true);
  settle();
  EXPECT_THAT(tagPorts(302), ElementsAre("Ethernet2"));
  EXPECT_THAT(chips().egress(1002), ElementsAre("Ethernet2"));
}

TEST_F(SubIntf, ThreeClientsMergeOnOneVlanWhileRequestsAreInFlight) {
  addVlan(10, {trunk("Ethernet3"), trunk("Ethernet4")});
  settle();
  const auto translations = db.vlanMappingStatus.vlanXlateStatusIs(intf("Ethernet3"));
  const std::function<void(bool)> clients[] = {
      [&](bool on) { on ? addVlan(300, {access("Ethernet1")}) : removeVlan(300); },
      [&](bool on) { setSubIntf(db, "Ethernet2.1", on ? 300 : 0, 1006); },
      [&](bool on) {
        if (on) return translations->hwIngressVlanXlateIs(vlanId(300), vlanId(10));
        translations->hwIngressVlanXlateDel(vlanId(300));
      }};

  // Has to start sorted, since next_permutation ends the loop on wrapping round to this order.
  // That gives all six orders of the three clients.
  std::array order{0, 1, 2};
  const auto overlap = [&](bool on) {
    // With the ring held, the first client's request for VLAN 300 stays in flight while the others
    // change the same VLAN. Their bits must be merged and not overwrite each other once it is
    // released.
    holdRing();
    for (const int client : order) {
      clients[client](on);
      settle();
    }
    releaseRing();
    settle();
  };
  do {
    SCOPED_TRACE(testing::PrintToString(order));
    overlap(true);
    // The access member brings ingress and egress, the subinterface ingress and tag, the
    // translation ingress only. A lost or extra contribution thus shows in at least one vector.
    EXPECT_THAT(chips().ingress(300), ElementsAre("Ethernet1", "Ethernet2", "Ethernet3"));
    EXPECT_THAT(chips().egress(300), ElementsAre("Ethernet1"));
    EXPECT_THAT(chips().tagged(300), ElementsAre("Ethernet2"));
    overlap(false);
    EXPECT_THAT(tagPorts(300), IsEmpty());
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(SubIntf, RestartWritesOnlyWhatChangedMeanwhile) {
  addVlan(300, {trunk("Ethernet1")});
  setSubIntf(db, "Ethernet2.1", 300, 1006);
  settle();
  const U64 writes = chips().vlanWrites();
  restart();
  // The agent must recognise the bits it finds as its own result and not write them again.
  EXPECT_EQ(chips().vlanWrites(), writes);

  stopAgent();
  removeSubIntf(db, "Ethernet2.1");
  settle();
  // VLAN 300 keeps Ethernet1, whose bits belong to the main client, and loses only what the
  // removed subinterface needed.
  EXPECT_THAT(tagPorts(300), ElementsAre("Ethernet1"));
  EXPECT_THAT(chips().egress(1006), IsEmpty());
}

TEST_F(SubIntf, NothingOutlivesTheAgent) {
  setSubIntf(db, "Ethernet2.1", 300, 1006);
  settle();
  // Fetched while the agent runs, as sm() goes through it. A count of one afterwards means that
  // this array holds the last reference.
  const Mox::Ptr<const Mox::PtrInterface> held[] = {sm().ivyHelper(), sm().subIntfVlanCodef(),
                                                    sm().vlanPortIngressBitVector(vlanId(300))};
  stopAgent();
  for (const auto& object : held) EXPECT_EQ(object->references(), 1U);
  EXPECT_EQ(db.subIntfStatus.firstNotifiee(), nullptr);
}

TEST_F(SubIntf, CompletionWithoutARequestIsDeleted) {
  settle();
  // Stands in for a completion of a request that was never made. The entry must be dropped and
  // VLAN 300 must not be left waiting.
  sm().xactStatusApp()->xactStatusIs(vlanId(300));
  EXPECT_EQ(sm().xactStatusApp()->xactStatuss(), 0U);
  EXPECT_TRUE(sm().subIntfVlanCodef()->isSettled(vlanId(300)));
}

TEST_F(SubIntf, VerifyAcceptsWhatIsSettledQueuedOrInFlight) {
  addVlan(300, {trunk("Ethernet1")});
  setSubIntf(db, "Ethernet2.1", 300, 1006);
  // This port and the port channel below end up without bits in VLAN 300, and verification must
  // not take that for a mismatch.
  setSubIntf(db, "Ethernet99.1", 300, 1007);
  setSubIntf(db, "Port-Channel1.1", 300, 1008);
  settle();
  const U64 writes = chips().vlanWrites();
  call("subIntfSm", "doVerify");
  EXPECT_EQ(chips().vlanWrites(), writes);

  holdRing();
  addMember(300, trunk("Ethernet3"));
  settle();
  // No settle follows, so the change to 301 is still queued when verification runs, while the held
  // ring keeps 300 in flight.
  setSubIntf(db, "Ethernet4.1", 301, 1009);
  // First 300 is in flight for the main client and 301 is queued; then this client holds both.
  call("subIntfSm", "doVerify");
  setSubIntf(db, "Ethernet5.1", 300, 1009);
  call("subIntfSm", "doVerify");
  call("subIntfSm", "doVerify");
  releaseRing();
  settle();
  EXPECT_THAT(tagPorts(300), ElementsAre("Ethernet1", "Ethernet2", "Ethernet3", "Ethernet5"));
  EXPECT_THAT(chips().egress(1009), ElementsAre("Ethernet4", "Ethernet5"));
}

TEST_F(SubIntf, VerifyStopsOnAFalsifiedVectorOrShadow) {
  setSubIntf(db, "Ethernet2.1", 300, 1006);
  settle();
  const auto verifyAfter = [&](const auto& falsify) {
    falsify();
    call("subIntfSm", "doVerify");
  };
  EXPECT_STOPS(verifyAfter([&] { sm().vlanPortIngressBitVector(vlanId(300))->doClear(); }),
               "subIntfSm()->vlanPortIngressBitVector( vlanId )->data( spId )");
  EXPECT_STOPS(verifyAfter([&] { sm().vlanPortEgressBitVectorDel(vlanId(1006)); }),
               "subIntfSm()->vlanPortEgressBitVector( vlanId )->data( spId )");

  // Empties the shadow of internal VLAN 1006 on FAP 0, where Ethernet2 has its egress bit. The
  // client's own vectors are left alone, so the mismatch lies between them and the shadow.
  findShadow<EgqVsiMembershipShadow>(*agent().topoSchanSm()->hwShadow())
      ->checkAndUpdate(SchanAccel::FapId(0), 1006,
                       *BitVector::BitVectorIs(Constants::frontPanelPortsPerJericho), false);
  EXPECT_STOPS(call("subIntfSm", "doVerify"), "Vlan portmap does NOT match HwShadow");
}

}  // namespace
}  // namespace Support
