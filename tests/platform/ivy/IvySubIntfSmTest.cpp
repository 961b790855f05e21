/*
 * Checks when the subinterface state machine calls its hardware helper. An entry needs a
 * configured tag, a status and an internal VLAN; it is added when the last of these arrives and
 * deleted when one goes or changes. Recorder replaces the helper and turns the hooks into strings,
 * which the tests fetch and compare. The internal VLANs come from a separate machine, whose table
 * the shared data object passes on.
 */
#include "ivy/IvySubIntfSm.h"
#include "support/Checks.h"
#include "support/SubIntfs.h"

namespace Ivy {
namespace {

using Bridging::VlanId;
using Bridging::VlanIdOrNone;
using Fabra::IntfId;
using Support::setSubIntf;
using testing::ElementsAre;
using testing::IsEmpty;

struct Recorder : IvyHelper::IvyHelperSubIntf {
  IvyTypes::TableAddStatus addTagToVlanMap(IntfId port, VlanId internal, VlanId tag, bool,
                                           bool isLag) override {
    record("add", port, internal, tag, isLag);
    return IvyTypes::TableAddStatus::success;
  }
  void deleteTagToVlanMap(IntfId port, VlanId internal, VlanId tag, bool isLag, bool) override {
    record("delete", port, internal, tag, isLag);
  }
  void handleVerify(IntfId port, VlanId internal, VlanId tag, bool, bool isLag) const override {
    record("verify", port, internal, tag, isLag);
  }
  void preInitializeSm() override { calls.emplace_back("preInitialize"); }

  // The text has the tag before the internal VLAN, unlike the parameters: "add Et2 300 1006" is
  // tag 300 on VLAN 1006.
  void record(const char* hook, IntfId port, VlanId internal, VlanId tag, bool isLag) const {
    calls.push_back(
        Mox::join({hook, " ", port.shortName(), " ", tag, " ", internal, isLag ? " lag" : ""}));
  }
  // Mutable because handleVerify is const and must record as well.
  mutable std::vector<std::string> calls;
};

struct SubIntfBase : testing::Test {
  SubIntfBase() { icsd->intfVlanIdTableIs(vlanIds->intfVlanIdTable()); }

  void build() {
    sm = Mox::make<IvySubIntfSm>(icsd, &db.subIntfStatus, &db.subIntfConfig, nullptr, helper);
  }
  // Hands over the calls and leaves the list empty, so a check sees just what happened since the
  // one before.
  std::vector<std::string> calls() { return std::exchange(helper->calls, {}); }

  // Declared first and so destroyed last: the machines below are given plain pointers into it.
  Sim::Database db;
  Mox::Ptr<IntfVlanId::ConfigSm> vlanIds = Mox::make<IntfVlanId::ConfigSm>(
      IntfVlanId::ConfigSm::Inputs{&db.bridgingConfig, Mox::make<IntfVlanId::Table>()});
  Mox::Ptr<IvyCommonSmData> icsd = Mox::make<IvyCommonSmData>();
  Mox::Ptr<Recorder> helper = Mox::make<Recorder>();
  Mox::Ptr<IvySubIntfSm> sm;
};

TEST_F(SubIntfBase, AddsWhenTheLastInputComesAndDeletesWhenTheFirstGoes) {
  build();
  sm->initializedIs(true);
  // Drops the preInitialize call, which would otherwise fail the first IsEmpty check.
  calls();
  const IntfId id("Ethernet2.7");
  // The three inputs that an entry depends on; each function creates its input for true and
  // deletes it for false.
  const std::function<void(bool)> inputs[] = {
      [&](bool present) {
        if (present) return db.subIntfConfig.intfConfigIs(id)->vlanTagIs(VlanIdOrNone(300));
        db.subIntfConfig.intfConfigDel(id);
      },
      [&](bool present) {
        if (present) return db.subIntfStatus.intfStatusIs(id)->stateIs(1);
        db.subIntfStatus.intfStatusDel(id);
      },
      [&](bool present) {
        if (present) return db.bridgingConfig.switchIntfConfigIs(id)->vlanIs(VlanIdOrNone(1006));
        db.bridgingConfig.switchIntfConfigDel(id);
      }};

  // Must begin sorted, as next_permutation then passes through all six orders before it returns
  // false.
  std::array order{0, 1, 2};
  do {
    inputs[order[0]](true);
    inputs[order[1]](true);
    EXPECT_THAT(calls(), IsEmpty());
    inputs[order[2]](true);
    inputs[order[0]](false);
    EXPECT_THAT(calls(), ElementsAre("add Et2 300 1006", "delete Et2 300 1006"));
    // An unwanted call from these two removals would show up in the IsEmpty check of the next
    // round.
    inputs[order[1]](false);
    inputs[order[2]](false);
  } while (std::next_permutation(order.begin(), order.end()));
  EXPECT_EQ(sm->hwIntVlanToTagConfigs(), 0U);
}

TEST_F(SubIntfBase, HooksFollowASubinterfaceFromStartUpToTearDown) {
  setSubIntf(db, "Port-Channel1.7", 300, 1006);
  // Has no internal VLAN, so no hook may ever name Et1.
  setSubIntf(db, "Ethernet1.7", 300, 0);
  build();
  // Changed before the machine is initialized, so the first add must carry 301 and 300 must never
  // reach the helper.
  setSubIntf(db, "Port-Channel1.7", 301, 1006);
  EXPECT_THAT(calls(), IsEmpty());
  sm->initializedIs(true);
  EXPECT_THAT(calls(), ElementsAre("preInitialize", "add Po1 301 1006 lag"));

  // Tag and VLAN arrive as two separate changes, so the entry passes through 302 with 1006 on its
  // way to 302 with 1007.
  setSubIntf(db, "Port-Channel1.7", 302, 1007);
  EXPECT_THAT(calls(), ElementsAre("delete Po1 301 1006 lag", "add Po1 302 1006 lag",
                                   "delete Po1 302 1006 lag", "add Po1 302 1007 lag"));
  // Leaving state 1 deletes the entry and returning to it adds the entry again, with the same
  // values.
  for (const U32 state : {2, 1}) db.subIntfStatus.intfStatus(IntfId("Po1.7"))->stateIs(state);
  EXPECT_THAT(calls(), ElementsAre("delete Po1 302 1007 lag", "add Po1 302 1007 lag"));

  icsd->verifyDataIs(Mox::make<VerifyData>());
  icsd->verifyData()->requestsIs(1);
  EXPECT_THAT(calls(), ElementsAre("verify Po1 302 1007 lag"));

  // Tearing down must not delete the entry, although the source of its internal VLAN goes first.
  vlanIds = nullptr;
  sm = nullptr;
  EXPECT_THAT(calls(), IsEmpty());
}

}  // namespace
}  // namespace Ivy
