/*
 * Follows plain VLAN configuration into the chips and into the mask of FAPs published for each
 * VLAN. Tests change the configuration or port states, settle, and compare the chips' member and
 * tag bits with that mask, which can differ when a port is blocked. The basic life of a VLAN runs
 * on three chassis layouts, while the other tests use the default switch. The last test measures
 * the agent's busy periods with a controlled clock.
 */
#include "agent/KelpTopoAgent.h"
#include "agentsm/AgentSm.h"
#include "support/Switch.h"

namespace Support {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class AnyBox : public Switch, public testing::WithParamInterface<Layout> {
 protected:
  // The parameter is already set when googletest constructs the fixture, so the base can be built
  // from it.
  AnyBox() : Switch(GetParam()) {}
};

TEST_P(AnyBox, VlanIsFollowedIntoTheChipsAndItsFapMask) {
  settle();
  addVlan(10, {access("Ethernet1"), trunk("Ethernet2"), trunk("Ethernet5")});
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet2", "Ethernet5"));
  EXPECT_THAT(chips().tagged(10), ElementsAre("Ethernet2", "Ethernet5"));
  EXPECT_THAT(publishedFaps(10), ElementsAre(0, 1));

  removeMember(10, "Ethernet5");
  // Adding a port that is already a member replaces its tagging: Ethernet1 turns from access to
  // trunk and Ethernet2 the other way. Without Ethernet5 no member is left on FAP 1, so the mask
  // shrinks to 0.
  addMember(10, trunk("Ethernet1"));
  addMember(10, access("Ethernet2"));
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet2"));
  EXPECT_THAT(chips().tagged(10), ElementsAre("Ethernet1"));
  EXPECT_THAT(publishedFaps(10), ElementsAre(0));

  removeVlan(10);
  settle();
  EXPECT_THAT(chips().members(10), IsEmpty());
  EXPECT_THAT(chips().tagged(10), IsEmpty());
  EXPECT_FALSE(db.vlanFapConfig.vlanFapMaskHas(vlanId(10)));
}

INSTANTIATE_TEST_SUITE_P(Membership, AnyBox, testing::Values(jerichoBox, aradBox, mixedChassis));

TEST_F(Switch, BlockedMemberKeepsItsTagAndItsFap) {
  addVlan(10, {trunk("Ethernet1"), trunk("Ethernet5")});
  setPortState("Ethernet5", discarding);
  // Ethernet2 isn't in the VLAN, and a forwarding state alone must not make it a member.
  setPortState("Ethernet2", forwarding);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  EXPECT_THAT(chips().tagged(10), ElementsAre("Ethernet1", "Ethernet5"));
  EXPECT_THAT(publishedFaps(10), ElementsAre(0, 1));
}

TEST_F(Switch, VlanDeletedWhileTheAgentIsDownLosesItsFapMaskThoughTheChipsNeverHadIt) {
  addVlan(10, {access("Ethernet1")});
  // Blocking the only member, an untagged one, keeps the VLAN out of the chips. After the restart
  // the published mask is the one remaining trace of it.
  setPortState("Ethernet1", discarding);
  settle();
  ASSERT_THAT(publishedFaps(10), ElementsAre(0));

  stopAgent();
  removeVlan(10);
  settle();
  EXPECT_FALSE(db.vlanFapConfig.vlanFapMaskHas(vlanId(10)));
}

TEST_F(Switch, WrongFapMaskFailsTheCheck) {
  addVlan(10, {trunk("Ethernet1")});
  settle();
  // With update false the call only compares, so it passes here and stops once the mask is gone.
  agent().agentSm()->doUpdateVlanFapMapping(vlanId(10), /*update=*/false);

  db.vlanFapConfig.vlanFapMaskDel(vlanId(10));
  EXPECT_STOPS(agent().agentSm()->doUpdateVlanFapMapping(vlanId(10), /*update=*/false),
               "vlanFapMask == vlanFapConfigDir()->vlanFapMask( vlanId )");
}

TEST_F(Switch, BusyPeriodsThatBeginDuringAMeasurementAreTimed) {
  addVlan(10, {trunk("Ethernet1")});
  settle();
  auto& stats = *agent().agentSm()->kelpTopoPerfStats();
  EXPECT_EQ(stats.numTimesCodefQEmpty(), 0U);

  // Each reading of the time is a second after the one before.
  Mox::activityManager().readCostIs([] { return 1.0; });
  // VLAN 10 was added before this, so its busy time isn't counted. The two VLANs added next share
  // one period.
  stats.enabledIs(true);
  addVlan(20, {trunk("Ethernet1")});
  addVlan(30, {trunk("Ethernet1")});
  settle();
  const Mox::Seconds firstPeriod = stats.timeUsed();
  EXPECT_GT(firstPeriod, 0);
  EXPECT_EQ(firstPeriod, stats.timeEndLastEvent() - stats.timeStartFirstEvent());

  removeVlan(20);
  // Measurement ends after the removal has started a second period but before it is worked off.
  // That period still counts, which makes two.
  stats.enabledIs(false);
  settle();
  Mox::activityManager().readCostIs(nullptr);
  EXPECT_EQ(stats.numTimesCodefQEmpty(), 2U);
  EXPECT_FALSE(stats.busy());
  EXPECT_LT(stats.timeStartFirstEvent(), stats.timeStartCurrentEvent());
  // Used time is the sum of the periods without the idle time between them: periods of 3 and 2
  // seconds would give 5.
  EXPECT_EQ(stats.timeUsed(),
            firstPeriod + stats.timeEndLastEvent() - stats.timeStartCurrentEvent());
}

}  // namespace
}  // namespace Support
