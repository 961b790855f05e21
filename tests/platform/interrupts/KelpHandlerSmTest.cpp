/*
 * Checks when a rising interrupt count is passed on as a report time. Counts go into the status
 * object, the handler compares them with what it knew, and the tests read the result from the
 * agent data. A first rise is reported at once, and repeats within the quiet period are gathered
 * into one report at its end.
 */
#include "interrupts/KelpHandlerSm.h"
#include "support/Checks.h"

namespace Kelp::Interrupts {
namespace {

class InterruptHandler : public testing::Test {
 protected:
  static constexpr Mox::Seconds quietPeriod = 300;

  InterruptHandler() { agent->interruptIs(7, true); }

  // Apart from the constructor, so that a test can put counts in place before the handler looks at
  // them.
  void start() {
    handler = Mox::make<KelpHandlerSm>(status.get(), agent.get(), quietPeriod);
    handler->hasNotificationActiveIs(true);
  }
  void raise(const KelpInterruptData& which) {
    status->interruptIs(which, status->interrupt(which) + 1);
  }
  Mox::Seconds reported(const KelpInterruptData& which) const {
    return agent->interruptLastReportedTime(which);
  }
  static void pass(Mox::Seconds time) { Mox::activityManager().advance(time); }

  const KelpInterruptData first{"Fap0", 7};
  // Same number as `first` but another name, so it must have its own quiet period.
  const KelpInterruptData second{"Fap1", 7};
  const Mox::Ptr<KelpInterruptStatus> status = Mox::make<KelpInterruptStatus>();
  const Mox::Ptr<AgentInterruptData> agent = Mox::make<AgentInterruptData>();
  Mox::Ptr<KelpHandlerSm> handler;
};

TEST_F(InterruptHandler, OnlyARiseOfARegisteredCountIsReported) {
  // Present before the start, so 5 is a baseline and not a rise.
  status->interruptIs(first, 5);
  start();
  status->interruptIs(first, 3);
  status->interruptIs(second, 0);
  // Number 8 was not registered with the agent, unlike 7, so even a rise stays unreported.
  raise({"Fap0", 8});
  pass(2 * quietPeriod);
  EXPECT_EQ(agent->interruptLastReportedTimes(), 0U);

  // From 3 to 4: still below the 5 at the start, yet a rise from the latest count.
  raise(first);
  EXPECT_EQ(reported(first), Mox::now());
}

TEST_F(InterruptHandler, RepeatsAreReportedOnceWhenTheirOwnQuietPeriodEnds) {
  start();
  const Mox::Seconds begin = Mox::now();
  raise(first);
  pass(100);
  raise(second);
  for (const auto& again : {first, first, second}) raise(again);
  // Now at begin + 299, one second before the first quiet period ends.
  pass(199);
  EXPECT_EQ(reported(first), begin);
  EXPECT_EQ(reported(second), begin + 100);

  pass(10 * quietPeriod);
  // Two repeats, one report at begin + 300; `second` rose 100 later and follows at begin + 400.
  EXPECT_EQ(reported(first), begin + quietPeriod);
  EXPECT_EQ(reported(second), begin + 100 + quietPeriod);
}

}  // namespace
}  // namespace Kelp::Interrupts
