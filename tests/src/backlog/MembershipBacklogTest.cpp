/*
 * Configuration and status are changed in the database, and the tests check which ports the chips
 * end up with in each VLAN, which are blocked, and which addresses are flushed. The usual course
 * is to change something, settle, and read the chips. Holding the ring keeps a request in flight,
 * so that further changes have to wait and are served together after the release. Several tests
 * replace a whole database entry and then change the new object, which shows that the agent has
 * moved on to it.
 */
#include "agent/KelpTopoAgent.h"
#include "agentsm/AgentSm.h"
#include "backlog/VlanCodef.h"
#include "support/Switch.h"

namespace Support {
namespace {

using Interface::ForwardingModel;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

TEST_F(Switch, ManyChangesToAVlanInFlightCostOneMoreRequest) {
  addVlan(10, {trunk("Ethernet1")});
  // The ports forward before they join, so that each later step changes the membership and nothing
  // else.
  for (const char* port : {"Ethernet2", "Ethernet3", "Ethernet4"}) setPortState(port, forwarding);
  settle();
  const auto served = [&] { return agent().agentSm()->vlanCodef()->updatesProcessed(); };
  // Setting up has already used some requests, so the checks count from here.
  const U64 before = served();

  holdRing();
  for (const char* port : {"Ethernet2", "Ethernet3", "Ethernet4"}) {
    addMember(10, trunk(port));
    settle();
  }
  removeMember(10, "Ethernet1");
  settle();
  // The first change went out and is stuck in the ring. The other three changes only mark the VLAN
  // as in need of another request.
  EXPECT_EQ(served(), before + 1);
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));

  releaseRing();
  settle();
  // One more request carries the state of the moment, so the four changes cost two requests in
  // all.
  EXPECT_EQ(served(), before + 2);
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet2", "Ethernet3", "Ethernet4"));
}

TEST_F(Switch, ForwardingModelDecidesTheLagMembershipHoweverItComesAndGoes) {
  const Fabra::IntfId port = intf("Ethernet1");
  // The port shows up in VLAN 20 through its LAG or in VLAN 10 on its own, never in both. It is
  // not bundled, so it is blocked exactly while it counts as a LAG member.
  const auto expectInLag = [&](bool inLag, const char* when) {
    SCOPED_TRACE(when);
    settle();
    EXPECT_THAT(chips().members(inLag ? 20 : 10), ElementsAre("Ethernet1"));
    EXPECT_THAT(chips().members(inLag ? 10 : 20), IsEmpty());
    EXPECT_EQ(chips().stpBlocked(), inLag ? Names{"Ethernet1"} : Names{});
  };
  const auto addStatus = [&](ForwardingModel model) {
    const auto status = Mox::make<Interface::EthIntfStatus>(port);
    // The model is set before the status is added, so the agent never sees the status with another
    // model. Adding under a key that is already there replaces the object.
    status->forwardingModelIs(model);
    db.ethIntfStatus.intfStatusAdd(port, status);
  };
  addVlan(10, {trunk("Ethernet1")});
  addVlan(20, {trunk("Port-Channel1")});
  joinLag("Ethernet1", "Port-Channel1", /*bundled=*/false);
  // A port without any status counts as a LAG member.
  db.ethIntfStatus.intfStatusDel(port);
  expectInLag(true, "without a status");

  addStatus(ForwardingModel::standalone);
  expectInLag(false, "a status appears");
  setForwardingModel("Ethernet1", ForwardingModel::bridged);
  expectInLag(true, "its model changes");
  // The reserved model keeps the port out of the LAG just as standalone does.
  addStatus(ForwardingModel::reserved);
  expectInLag(false, "it is replaced");
  db.ethIntfStatus.intfStatusDel(port);
  expectInLag(true, "it disappears");
}

TEST_F(Switch, LagMemberIsBlockedUnlessTheChipsHaveBundledIt) {
  const Fabra::IntfId lag = intf("Port-Channel1");
  joinLag("Ethernet1", "Port-Channel1");
  joinLag("Ethernet2", "Port-Channel1", /*bundled=*/false);
  joinLag("Ethernet3", "Port-Channel2");
  settle();
  EXPECT_THAT(chips().stpBlocked(), ElementsAre("Ethernet2"));

  // A member id in the status of the LAG means that the chips have bundled the port, which lifts
  // the block.
  db.kelpStatus.lagStatus(lag)->memberIdIs(intf("Ethernet2"), Hardware::Kelp::LagMemberId(1));
  settle();
  EXPECT_THAT(chips().stpBlocked(), IsEmpty());

  // Without the status of the LAG both its members are blocked again. Ethernet3 belongs to another
  // LAG and stays as it is.
  db.kelpStatus.lagStatusDel(lag);
  settle();
  EXPECT_THAT(chips().stpBlocked(), ElementsAre("Ethernet1", "Ethernet2"));
}

TEST_F(Switch, LagChangesWaitForThePortsStpRequestInFlight) {
  // The work of the start has to be done before the ring is held, or it would be held back too.
  settle();
  holdRing();
  for (const char* port : {"Ethernet1", "Ethernet2"}) joinLag(port, "Port-Channel1", false);
  settle();

  // Both ports lose their reason to be blocked while the requests that block them are still in
  // flight: one leaves the LAG, the other is bundled.
  leaveLag("Ethernet1");
  db.kelpStatus.lagStatusIs(intf("Port-Channel1"))
      ->memberIdIs(intf("Ethernet2"), Hardware::Kelp::LagMemberId(0));
  settle();
  releaseRing();
  settle();
  EXPECT_THAT(chips().stpBlocked(), IsEmpty());
  // An empty end state is not enough: no LAG member may be left waiting for a request either.
  EXPECT_EQ(agent().agentSm()->dirtyLagMembers(), 0U);
}

TEST_F(Switch, LagEntryReplacedByANewObjectIsTakenAndFollowed) {
  addVlan(10, {trunk("Ethernet1")});
  addVlan(20, {trunk("Port-Channel1")});
  addVlan(30, {trunk("Port-Channel2")});
  joinLag("Ethernet1", "Port-Channel1");
  settle();

  const auto entry = Mox::make<Lag::EthPhyIntfLagConfig>(intf("Ethernet1"));
  entry->lagIs(Mox::make<Interface::EthLagIntfConfig>(intf("Port-Channel2")));
  db.bridgingConfig.switchIntfConfigIs(intf("Port-Channel2"));
  // Without this member id the port would be blocked in its new LAG, and the check for blocked
  // ports below would fail.
  db.kelpStatus.lagStatusIs(intf("Port-Channel2"))
      ->memberIdIs(intf("Ethernet1"), Hardware::Kelp::LagMemberId(0));
  db.lagConfig.phyIntfAdd(intf("Ethernet1"), entry);
  settle();
  EXPECT_THAT(chips().members(20), IsEmpty());
  EXPECT_THAT(chips().members(30), ElementsAre("Ethernet1"));
  EXPECT_THAT(chips().stpBlocked(), IsEmpty());

  // The change is made on the new object, so it takes effect only if the agent now listens to that
  // one.
  entry->lagIs(nullptr);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  EXPECT_THAT(chips().members(30), IsEmpty());
}

class PetraPorts : public Switch {
 protected:
  PetraPorts() : Switch(mixedChassis) {}
};

TEST_F(PetraPorts, AreOnlyFlushedWhenTheyLeaveAVlanOrJoinALag) {
  addVlan(10, {trunk("Ethernet1"), trunk("Ethernet9")});
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  // Ethernet9 is configured in the VLAN, but neither the chips nor the published FAPs include it.
  EXPECT_THAT(publishedFaps(10), ElementsAre(0));
  EXPECT_THAT(takeFlushes(), IsEmpty());

  removeMember(10, "Ethernet9");
  settle();
  // The text is the VLAN and the port. A star, as below, stands for all VLANs.
  EXPECT_THAT(takeFlushes(), ElementsAre("10/Ethernet9"));

  joinLag("Ethernet9", "Port-Channel1");
  settle();
  EXPECT_THAT(takeFlushes(), ElementsAre("*/Ethernet9"));

  // Leaving the LAG causes no flush, unlike joining it.
  db.lagConfig.phyIntf(intf("Ethernet9"))->lagIs(nullptr);
  settle();
  EXPECT_THAT(takeFlushes(), IsEmpty());

  // As the VLAN goes, so do all its members.
  addVlan(20, {trunk("Ethernet1"), trunk("Ethernet10"), access("Ethernet11")});
  settle();
  EXPECT_THAT(takeFlushes(), IsEmpty());
  removeVlan(20);
  settle();
  // Ethernet1 is in the list too, so a port that the chips do hold is flushed as well when it
  // leaves.
  EXPECT_THAT(takeFlushes(),
              UnorderedElementsAre("20/Ethernet1", "20/Ethernet10", "20/Ethernet11"));
}

TEST_F(PetraPorts, VlanEntryReplacedByANewObjectIsTakenAndFollowed) {
  addVlan(10, {trunk("Ethernet1"), trunk("Ethernet2"), trunk("Ethernet9")});
  setPortState("Ethernet5", forwarding);
  settle();
  // Flushes from the setup are taken and dropped, so that the next check sees only those of the
  // replacement.
  takeFlushes();

  // Those that only the former entry has leave, a Petra port among them.
  const auto config = Mox::make<Bridging::VlanConfig>(vlanId(10));
  // Ethernet2 is in both entries and only loses its tag, so it stays a member and must not be
  // flushed.
  config->intfIs(intf("Ethernet2"), false);
  config->intfIs(intf("Ethernet5"), true);
  db.bridgingConfig.vlanConfigAdd(vlanId(10), config);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet2", "Ethernet5"));
  EXPECT_THAT(chips().tagged(10), ElementsAre("Ethernet5"));
  EXPECT_THAT(takeFlushes(), UnorderedElementsAre("10/Ethernet1", "10/Ethernet9"));

  // A change on the new object shows that the agent follows it and no longer the former one.
  config->intfDel(intf("Ethernet5"));
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet2"));
  EXPECT_THAT(takeFlushes(), ElementsAre("10/Ethernet5"));
}

}  // namespace
}  // namespace Support
