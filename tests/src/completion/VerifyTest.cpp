#include "agent/KelpTopoAgent.h"
#include "agentsm/AgentSm.h"
#include "support/Switch.h"
#include "writer/TopoSchanSm.h"

namespace Support {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

class Verify : public Switch {
 protected:
  Verify() {
    joinLag("Ethernet5", "Port-Channel1");
    joinLag("Ethernet6", "Port-Channel1");
    addVlan(10, {access("Ethernet1"), trunk("Ethernet2"), trunk("Port-Channel1")});
    settle();
    agentSm().verifyEnabledIs(true);
  }

  Hardware::KelpTopo::AgentSm& agentSm() const { return *agent().agentSm(); }
  void verify() { call("agentSm", "doVerify"); }
  U64 transactions() const { return agentSm().kelpTopoMiscStats()->numHwXactRequested(); }

  std::span<U8> region() const {
    return agentSm().frescoMemory()->view(0, agentSm().frescoMemory()->size());
  }
  /// Flips a port's bit in the first FAP's entry, for as long as `check` runs.
  void withFlippedShadow(const char* table, U32 vlan, U32 port,
                         const std::function<void()>& check) {
    const auto& shadow = dynamic_cast<const Hardware::KelpTopo::FrescoHwTableBase&>(
        *agent().topoSchanSm()->hwShadow()->table(table));
    U8& byte = region()[shadow.frescoOffset() + vlan * shadow.hwEntrySizeBytes()];
    byte ^= 1U << port;
    check();
    byte ^= 1U << port;
  }
};

TEST_F(Verify, AcceptsEveryConsistentStateAndWritesNothing) {
  // A LAG member listed as itself, a blocked port, an unmapped port and an empty port-channel.
  addVlan(20,
          {trunk("Ethernet5"), trunk("Ethernet3"), trunk("Ethernet99"), trunk("Port-Channel2")});
  setPortState("Ethernet3", learning);
  // A blocked LAG, one of whose members has a forwarding state of its own.
  addVlan(30, {trunk("Port-Channel1")}, "Mst1");
  setPortState("Port-Channel1", discarding, "Mst1");
  setPortState("Ethernet5", forwarding, "Mst1");
  // No topology.
  addVlan(40, {trunk("Ethernet1")});
  mapVlan(40, "");
  // Ports with a role, and a VLAN that leaves one out.
  setVirtualCable("Ethernet7", 400);
  setMirrorKey("Ethernet4", true);
  setMirrorKey("Ethernet8", true, "Routing");
  addVlan(50, {trunk("Ethernet4"), trunk("Ethernet1")});
  // Another client's bits, on a configured VLAN and on an id that isn't one.
  const auto translations = db.vlanMappingStatus.vlanXlateStatusIs(intf("Ethernet2"));
  translations->hwIngressVlanXlateIs(vlanId(20), vlanId(10));
  translations->hwIngressVlanXlateIs(vlanId(200), vlanId(10));
  settle();
  ASSERT_THAT(chips().members(30), IsEmpty());
  ASSERT_THAT(chips().members(50), ElementsAre("Ethernet1"));
  ASSERT_THAT(chips().ingress(200), ElementsAre("Ethernet2"));

  const std::vector<U8> before(region().begin(), region().end());
  const U64 writes = chips().vlanWrites();
  const U64 requested = transactions();
  takeFlushes();
  verify();
  EXPECT_EQ(transactions(), requested + 8) << "six VLANs, a mirror destination and a cable";
  EXPECT_EQ(chips().vlanWrites(), writes);
  EXPECT_TRUE(std::ranges::equal(region(), before));
  EXPECT_THAT(takeFlushes(), IsEmpty());
}

TEST_F(Verify, SkipsAVlanWhileAChangeIsOnItsWay) {
  const std::function<void()> changes[] = {
      [&] { addMember(10, trunk("Ethernet7")); },
      [&] { setPortState("Ethernet2", discarding); },
      [&] { joinLag("Ethernet1", "Port-Channel2"); },
  };
  for (const auto& change : changes) {
    holdRing();
    change();
    for (int turn = 0; turn < 5; ++turn) {
      agentSm().doVerify();
      runTurns(1);
    }
    releaseRing();
    settle();
  }
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet5", "Ethernet6", "Ethernet7"));
  EXPECT_EQ(publishedState("Ethernet2"), discarding);
}

TEST_F(Verify, AcceptsAVlanThatIsDoneWhileItsTopologyWaitsForAnother) {
  addVlan(20, {trunk("Ethernet2"), trunk("Port-Channel1")});
  settle();
  holdRing();
  setPortState("Ethernet2", discarding);
  settle();
  int passesBetween = 0;
  for (int cmdlet = 0; cmdlet < 10; ++cmdlet) {
    passesBetween += agentSm().isVlanChanging(vlanId(10)) != agentSm().isVlanChanging(vlanId(20));
    verify();
    box.board().letThrough(1);
    settle();
  }
  EXPECT_GT(passesBetween, 0);
  EXPECT_EQ(publishedState("Ethernet2"), discarding);
}

TEST_F(Verify, StopsAtAFalsifiedShadow) {
  setMirrorKey("Ethernet4", true);
  setVirtualCable("Ethernet3", 400);
  // The mirror destination is left out of VLAN 50, whose shadows must not hold it.
  addVlan(50, {trunk("Ethernet4"), access("Ethernet1")});
  settle();
  // The last two give a VLAN that has nothing but the mirror destination's tag bit a tag bit that
  // no role accounts for.
  const char* const members = "Vlan portmap does NOT match HwShadow";
  const char* const tags = "Vlan portmapTag does NOT match HwShadow";
  const struct {
    const char* table;
    U32 vlan;
    U32 port;
    const char* text;
  } cases[] = {
      {"vlanIhpTableShadow", 10, 1, members}, {"vlanEgqTableShadow", 99, 1, members},
      {"vlanTagTableShadow", 10, 2, tags},    {"vlanTagTableShadow", 99, 4, tags},
      {"vlanTagTableShadow", 400, 3, tags},   {"vlanIhpTableShadow", 50, 4, members},
      {"vlanTagTableShadow", 99, 1, tags},    {"vlanTagTableShadow", 401, 3, tags},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(testing::Message() << test.table << " " << test.vlan);
    withFlippedShadow(test.table, test.vlan, test.port, [&] { EXPECT_STOPS(verify(), test.text); });
  }
  verify();
}

TEST_F(Verify, StopsAtAFalsifiedFapMaskButOnlyWhenEnabled) {
  db.vlanFapConfig.vlanFapMaskIs(vlanId(10), {});
  EXPECT_STOPS(verify(), "vlanFapMask == vlanFapConfigDir()->vlanFapMask( vlanId )");

  agentSm().verifyEnabledIs(false);
  const TraceCapture trace("KelpTopoAgent");
  verify();
  EXPECT_THAT(trace.texts, Contains("Verify not enabled for TopoAgent "));
}

TEST_F(Verify, StopsWhenTheTwoComputationsDiffer) {
  for (const U32 port : {1, 3}) {
    const auto bits = agentSm().doCalculateHwPortBitVector(vlanId(10));
    bits->doSetVal(port, !bits->data(port));
    EXPECT_STOPS(agentSm().doVerifyVlanPortMembership(vlanId(10), *bits),
                 "isEqual( portBitVector, bitVector )");
  }
  agentSm().lagPortBitVector(vlanId(10))->doClear(1);
  EXPECT_STOPS(verify(), "isEqual( portBitVector, bitVector )");
}

}  // namespace
}  // namespace Support
