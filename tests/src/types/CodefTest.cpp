/*
 * Drives the VLAN processor's base class through a small subclass that records what it serves.
 * Queued VLANs are served in slices on turns of the clock, and each one served posts a request and
 * stays in flight until it is retired. The cases follow the deadline of a slice, the choice of
 * clock, work that raises, and changes that arrive while a request is in flight.
 */
#include <set>

#include "support/Checks.h"
#include "types/ClientCodef.h"

namespace Hardware::KelpTopo {
namespace {

using Bridging::VlanId;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr AppId app = AppId::appSubIntfSm;

struct PostingCodef : ClientCodef {
  explicit PostingCodef(const Inputs& inputs)
      : ClientCodef(inputs, {.name = "PostingCodef", .replayDoneMessage = "replayed"}) {}

  // A failing VLAN raises before it is recorded or posted, so it leaves no trace in the list.
  void doServe(VlanId vlan) override {
    if (failing.contains(vlan.value())) Mox::throwRangeException("no such port");
    served.push_back(vlan.value());
    xactConfigApp()->xactConfigIs(vlan, nullptr, nullptr, nullptr, nullptr, false);
  }

  std::vector<int> served;
  std::set<int> failing;
};

struct Codef : testing::Test {
  Mox::ActivityManager& loop = Mox::activityManager();
  // Declared before the processor, whose initializer uses it, as it does the loop.
  const Mox::Ptr<AppConfigReplayStatus> replay = Mox::make<AppConfigReplayStatus>();
  PostingCodef codef{{.clock = loop.clock(),
                      .vlanBacklogDir = Mox::make<VlanBacklogDir>(),
                      .xactConfigApp = Mox::make<XactConfigApp>(app),
                      .xactStatusApp = Mox::make<XactStatusApp>(app),
                      .appConfigReplayStatus = replay}};
};

TEST_F(Codef, YieldsAtItsDeadlineAndReportsTheReplayOnlyWhenItRunsDry) {
  // Each reading of the clock costs 6 ms, so a 10 ms slice serves two VLANs. The order is the
  // backlog table's hash order, in which a number hashes to its bit reversal: 4, 2, 1, 3.
  loop.readCostIs([] { return 0.006; });
  for (int vlan = 1; vlan <= 4; ++vlan) codef.doQueue(VlanId(vlan));
  loop.runTurn();
  EXPECT_THAT(codef.served, ElementsAre(4, 2));
  loop.runTurn();
  EXPECT_THAT(codef.served, ElementsAre(4, 2, 1, 3));
  EXPECT_FALSE(replay->replayDone(app));

  loop.runUntilIdle();
  EXPECT_TRUE(replay->replayDone(app));
  // Two slices serve two VLANs each and yield. A third finds nothing left and reports the replay.
  // The time is two slices of 12 ms; the empty one adds none.
  EXPECT_EQ(codef.dispatchCount(), 3U);
  EXPECT_EQ(codef.yieldBeforeFinishingCount(), 2U);
  EXPECT_NEAR(codef.timeUsed(), 0.024, 1e-9);
}

TEST_F(Codef, TakesTheTimeFromTheClockThatItIsHanded) {
  // The loop's time stands still, and the processor's own clock moves 6 ms with each reading.
  Mox::Seconds time = 1000;
  const auto clock = Mox::make<Mox::Clock>([&time] { return time += 0.006; });
  PostingCodef timed{{.clock = clock,
                      .vlanBacklogDir = Mox::make<VlanBacklogDir>(),
                      .xactConfigApp = Mox::make<XactConfigApp>(app),
                      .xactStatusApp = Mox::make<XactStatusApp>(app),
                      .appConfigReplayStatus = replay}};
  for (int vlan = 1; vlan <= 4; ++vlan) timed.doQueue(VlanId(vlan));
  loop.runUntilIdle();
  // Running the loop serves nothing, as the processor's turns come from its own clock, which the
  // test has to fire.
  EXPECT_THAT(timed.served, IsEmpty());

  clock->fire(Mox::nextTurn);
  EXPECT_THAT(timed.served, ElementsAre(4, 2));
  EXPECT_NEAR(timed.timeUsed(), 0.012, 1e-9);
  clock->fire(Mox::nextTurn);
  EXPECT_THAT(timed.served, ElementsAre(4, 2, 1, 3));
}

// VLAN 4 fails first and VLAN 1 after it in the serving order, so the error taken is that of 1.
// Only the two that were served count as processed.
TEST_F(Codef, AVlanWhoseWorkRaisesIsReportedAndDroppedAndTheOthersAreServed) {
  codef.failing = {4, 1};
  for (int vlan = 1; vlan <= 4; ++vlan) codef.doQueue(VlanId(vlan));
  loop.runUntilIdle();
  EXPECT_THAT(codef.served, ElementsAre(2, 3));
  EXPECT_EQ(Support::takeHandlerError(), "PostingCodef::doProcessBacklog: 1: no such port");
  EXPECT_TRUE(replay->replayDone(app));
  EXPECT_EQ(codef.updatesProcessed(), 2U);

  // VLAN 1 would succeed now as well, but only 4 is queued again: a VLAN that failed is not
  // retried by itself.
  codef.failing.clear();
  codef.doQueue(VlanId(4));
  loop.runUntilIdle();
  EXPECT_THAT(codef.served, ElementsAre(2, 3, 4));
  EXPECT_EQ(codef.vlanBacklogDir()->vlanBacklogs(), 0U);
}

// The first change is served and is then in flight; the next two are held back and merge into one.
// The first retirement sends that second request, so the VLAN is settled only after the second.
TEST_F(Codef, ChangesToAVlanInFlightCostOneMoreRequest) {
  const VlanId vlan(10);
  for (int change = 0; change < 3; ++change) {
    codef.doQueue(vlan);
    loop.runUntilIdle();
  }
  EXPECT_EQ(codef.updatesProcessed(), 1U);

  for (int completion = 0; completion < 2; ++completion) {
    EXPECT_FALSE(codef.isSettled(vlan));
    codef.doRetire(vlan);
    loop.runUntilIdle();
  }
  EXPECT_THAT(codef.served, ElementsAre(10, 10));
  EXPECT_TRUE(codef.isSettled(vlan));
}

}  // namespace
}  // namespace Hardware::KelpTopo
