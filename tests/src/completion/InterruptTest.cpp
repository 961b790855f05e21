/*
 * Raises hardware interrupts that spoil table contents in the simulated chips and checks that the
 * agent restores them. The constructor fills the tables with VLANs at both ends of the id range
 * and settles; a test then compares snapshots from contents(), while touched() and ringVersion()
 * show how much was written for the repair. All of it runs on three chip layouts.
 */
#include <set>

#include "agent/KelpTopoAgent.h"
#include "support/Switch.h"
#include "writer/TopoSchanSm.h"

namespace Support {
namespace {

using Hardware::Kelp::FapId;
using Sim::Table;

class Interrupts : public Switch, public testing::WithParamInterface<const Layout*> {
 protected:
  using Place = std::pair<U32, Table>;

  Interrupts() : Switch(*GetParam()) {
    addVlan(10, {trunk("Ethernet1"), access("Ethernet5")});
    addVlan(4094, {access("Ethernet1"), trunk("Ethernet5")});
    for (const char* port : {"Ethernet2", "Ethernet6"}) joinLag(port, "Port-Channel1", false);
    settle();
  }

  Sim::Chips& hardware() { return box.board().chips(); }
  U64 ringVersion() const { return agent().topoSchanSm()->cmdRingConfig()->enqueueVersion(); }

  // The agent sees an interrupt as a change of its count, so the old count is raised by one;
  // setting a fixed value would make a repeat invisible.
  void raise(const Mox::Name& device, U32 id) {
    db.interruptStatus.interruptIs({device, id}, db.interruptStatus.interrupt({device, id}) + 1);
  }

  std::map<Place, std::map<U32, Sim::Ports>> contents() {
    std::map<Place, std::map<U32, Sim::Ports>> all;
    for (const U32 fap : hardware().faps()) {
      for (const Table table : Sim::allTables) all[{fap, table}] = hardware().entries(fap, table);
    }
    return all;
  }

  // Single writes and bulk downloads both count, since a table may be restored either way.
  std::set<Place> touched() {
    std::set<Place> places;
    for (const U32 fap : hardware().faps()) {
      for (const Table table : Sim::allTables) {
        const Sim::Chips::Counters counters = hardware().counters(fap, table);
        if (counters.writes + counters.downloads > 0) places.insert({fap, table});
      }
    }
    return places;
  }
};

TEST_P(Interrupts, EachRestoresItsTablesOnItsFapAlone) {
  const std::pair<std::vector<U32>, std::vector<Table>> groups[] = {
      {{10458, 10459, 10468}, {Table::ihpVlan, Table::ihpStp}},
      {{10200, 10201, 10202}, {Table::epniTx, Table::epniStp}},
      {{10117, 10118, 10119}, {Table::egqVsi}},
  };
  const auto good = contents();
  for (const U32 fap : hardware().faps()) {
    for (const auto& [ids, concerned] : groups) {
      std::set<Place> expected;
      for (const Table table : concerned) expected.insert({fap, table});
      for (const U32 id : ids) {
        SCOPED_TRACE(testing::Message() << "FAP " << fap << ", interrupt " << id);
        hardware().resetCounters();
        const U64 version = ringVersion();
        raise(db.kelpStatus.fapName(FapId(fap)), id);
        // Raising the interrupt has already damaged the chips. Without this check, the comparison
        // after the repair could pass with nothing repaired.
        ASSERT_FALSE(contents() == good);
        settle();
        ASSERT_TRUE(contents() == good);
        EXPECT_EQ(touched(), expected);
        // The whole repair goes out as a single batch on the command ring, even where two tables
        // are concerned.
        EXPECT_EQ(ringVersion(), version + 1);
      }
    }
  }
}

// The first interrupt is repaired at once and the second falls into the quiet period, so its
// damage stays until 300 is reached: still there at 299, gone one later.
TEST_P(Interrupts, ARepeatIsRepairedWhenTheQuietPeriodEnds) {
  const auto good = contents();
  for (int i = 0; i < 2; ++i) {
    raise("Fap0", 10117);
    settle();
  }
  Mox::activityManager().advance(299);
  EXPECT_FALSE(contents() == good);
  Mox::activityManager().advance(1);
  EXPECT_TRUE(contents() == good);
}

TEST_P(Interrupts, OtherDevicesAndOtherInterruptsAreIgnored) {
  const U64 version = ringVersion();
  raise("Fabric0", 10458);
  // The chassis has its Petra there, and the boxes nothing.
  raise("Fap2", 10458);
  // This number lies between handled ones, 10459 and 10468, so a check by range would wrongly
  // accept it.
  raise("Fap0", 10460);
  settle();
  EXPECT_EQ(ringVersion(), version);
}

// Test names must be unique and may not contain spaces, so a fixed layout goes by the chip in its
// first slot.
std::string layoutName(const testing::TestParamInfo<const Layout*>& test) {
  return test.param->fixed ? Mox::toText(test.param->slots.front()) : "mixed";
}

INSTANTIATE_TEST_SUITE_P(On, Interrupts, testing::Values(&aradBox, &jerichoBox, &mixedChassis),
                         layoutName);

}  // namespace
}  // namespace Support
