/*
 * Checks doVerify(), which compares the agent's published entries and tag bits with the inputs and
 * stops the process on a mismatch. The fixture settles into a consistent state with one mapping of
 * each sort: tags 200 and 30 on ingress, 201 and 31 on egress. The tests then add unusual but
 * valid inputs, leave changes unfinished, or falsify the agent's own data.
 */
#include "Translating.h"

namespace Support {
namespace {

class VerifyingTranslations : public Translating {
 protected:
  VerifyingTranslations() {
    addVlan(10, {trunk("Ethernet1")});
    translateIn("Ethernet1", 200, 10);
    translateOut("Ethernet1", 10, 201);
    mapNative("Ethernet1", in, 1, 30);
    mapNative("Ethernet1", out, 1, 31);
    settle();
  }

  Bridging::VlanXlateStatus& output() {
    return *db.vlanXlateStatus.vlanXlateStatus(intf("Ethernet1"));
  }
};

TEST_F(VerifyingTranslations, AcceptsConsistentStatesAndWritesNothing) {
  translateIn("Ethernet2", 200, 10);
  translateIn("Ethernet2", 202, 10);
  // The translation blocks tag 202, as Ethernet2 is not in VLAN 10, but the native mapping admits
  // it; verifying has to let the mapping win.
  mapNative("Ethernet2", in, 1, 202);
  mapNative("Ethernet2", out, 1, 0);
  translateOut("Ethernet2", 10, 0);
  mapNative("Ethernet3", in, 7, 7);
  translateIn("Port-Channel1", 300, 10);
  translateOut("Port-Channel1", 10, 300);
  mapNative("Port-Channel1", in, 1, 301);
  translateIn("Ethernet999", 200, 10);  // Not in the port map.
  translateOut("Ethernet999", 10, 200);
  settle();
  const U64 writes = chips().vlanWrites();
  verify();
  EXPECT_EQ(chips().vlanWrites(), writes);
}

TEST_F(VerifyingTranslations, SkipsATagWhileAChangeIsOnItsWayToItsVlan) {
  translateIn("Ethernet2", 200, 10);
  settle();
  setPortState("Ethernet1", discarding);
  // Called with the state just changed and nothing settled, so the bits can't have caught up; the
  // tag is to be skipped, not compared.
  client().doVerify();

  // The second change waits behind the first, and the tag with it.
  holdRing();
  settle();
  addMember(10, trunk("Ethernet2"));
  settle();
  verify();
}

TEST_F(VerifyingTranslations, StopsAtWhatHasBeenFalsified) {
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { db.vlanXlateStatus.vlanXlateStatusDel(intf("Ethernet1")); }, "vxsGlobal"},
      {[&] { db.vlanXlateStatus.vlanXlateStatusIs(intf("Ethernet2")); },
       "vlanXlateStatusDir()->vlanXlateStatuss() == "
       "kelpVlanMappingStatusDir()->vlanXlateStatuss()"},
      {[&] { output().hwIngressVlanXlateIs(vlanId(200), vlanId(11)); },
       "vxsGlobal->hwIngressVlanXlate( iter.key() ) == *iter"},
      {[&] { output().hwEgressVlanXlateIs(vlanId(11), vlanId(201)); },
       "vxs->hwEgressVlanXlates() == vxsGlobal->hwEgressVlanXlates()"},
      {[&] { output().hwIngressNativeVlanXlateIs(nullptr); },
       "vxs->hwIngressNativeVlanXlate()->nativeVlanId() == "
       "vxsGlobal->hwIngressNativeVlanXlate()->nativeVlanId()"},
      {[&] { output().hwEgressNativeVlanXlate()->mappedVlanIdIs(vlanId(32)); },
       "vxs->hwEgressNativeVlanXlate()->mappedVlanId() == "
       "vxsGlobal->hwEgressNativeVlanXlate()->mappedVlanId()"},
      {[&] { client().ingressVlanTagPortBitVector(vlanId(200))->doClear(); },
       "hwVlanPortBitVetor->data( spId ) == bv->data( spId )"},
      {[&] { client().egressVlanTagPortBitVector(vlanId(201))->doClear(); }, "bv->data( spId )"},
      {[&] { client().ingressVlanTagPortBitVector(vlanId(30))->doClear(); }, "bv->data( spId )"},
      {[&] { client().egressVlanTagPortBitVectorDel(vlanId(201)); }, "Bit vecotr not found"},
  };
  for (const auto& falsified : cases) {
    // The falsifying runs inside EXPECT_STOPS, in the process that stops, since nothing here
    // restores the state: the first case deletes the entry that the third changes.
    EXPECT_STOPS((falsified.first(), verify()), falsified.second);
  }
}

TEST_F(VerifyingTranslations, NativeMappingMustAdmitNoPortThatTheTagsTopologyBlocks) {
  mapVlan(30, "Mst0");
  setPortState("Ethernet1", discarding);
  settle();
  verify();

  // System port 1 is Ethernet1, which Mst0 blocks for VLAN 30. A bit too many has to be found just
  // as the cleared bits are in the other test.
  client().ingressVlanTagPortBitVector(vlanId(30))->doSet(1);
  EXPECT_STOPS(verify(), "!bv->data( spId )");
}

}  // namespace
}  // namespace Support
