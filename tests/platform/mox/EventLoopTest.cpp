/*
 * Checks the event loop through reactors on its clock and on a pipe: the order in which timers
 * fire, virtual and real time, waking for a descriptor and the rate limit of log events. A Timer
 * runs a given action when its time comes, and many tests append a letter or a time to see what
 * ran and when. Time is virtual unless a test switches to real time.
 */
#include <unistd.h>

#include <ctime>

#include "mox/EventLoop.h"
#include "mox/Log.h"
#include "mox/Reactor.h"
#include "support/Checks.h"

namespace {

using testing::ElementsAre;

struct Timer : Mox::Reactor<Mox::Clock, Mox::PtrInterface> {
  Timer(Mox::Seconds time, std::function<void()> action)
      : Reactor(Mox::activityManager().clock(), nullptr), action(std::move(action)) {
    timeMinIs(time);
  }
  void onTime() override { action(); }

  std::function<void()> action;
};

struct EventLoop : testing::Test {
  Mox::ActivityManager& loop = Mox::activityManager();
  std::string fired;
};

TEST_F(EventLoop, FiresInTheOrderOfArmingAndLeavesWhatATurnArmsToTheNext) {
  // With endOfTime the timer exists but does not fire, so a test can arm it later.
  Timer a(Mox::endOfTime, [&] { fired += 'a'; });
  Timer c(Mox::endOfTime, [&] { fired += 'c'; });
  Timer b(Mox::nextTurn, [&] {
    fired += 'b';
    c.timeMinIs(Mox::nextTurn);
  });
  a.timeMinIs(Mox::nextTurn);
  // `b` was armed for the next turn when it was built, before `a`; setting the same time again
  // does not cost it its place, hence "ba".
  b.timeMinIs(Mox::nextTurn);
  loop.runTurn();
  EXPECT_EQ(fired, "ba");
  loop.runUntilIdle();
  EXPECT_EQ(fired, "bac");
}

TEST_F(EventLoop, VirtualTimeStopsAtEachClockAndGoesOnAfterAnError) {
  const Mox::Seconds start = Mox::now();
  std::vector<Mox::Seconds> times;
  const Timer late(start + 30, [&] { times.push_back(Mox::now() - start); });
  const Timer early(start + 10, [&] {
    times.push_back(Mox::now() - start);
    Mox::throwRangeException("early");
  });
  // Ends at 29, but the handler must see 10, the time for which its clock was set.
  loop.advance(29);
  EXPECT_THAT(times, ElementsAre(10));
  // The exception from `early` must not keep `late` from firing at 30.
  loop.advance(100);
  EXPECT_THAT(times, ElementsAre(10, 30));
  EXPECT_THAT(Support::takeHandlerError(), testing::EndsWith("early"));
}

TEST_F(EventLoop, SleepsOnRealTimeUntilAClockIsDue) {
  loop.useRealTime();
  const Mox::Seconds due = Mox::now() + 0.05;
  const Timer timer(due, [&] { fired += 't'; });
  int turns = 0;
  for (; fired.empty(); ++turns) loop.runTurn(Mox::endOfTime);
  EXPECT_GE(Mox::now(), due);
  // Few turns mean that the loop slept until the timer was due instead of polling.
  EXPECT_LE(turns, 3);
}

TEST_F(EventLoop, WakesForADescriptor) {
  struct Reader : Mox::Reactor<Mox::FileDescriptor, Mox::PtrInterface> {
    using Reactor::Reactor;
    void onReadable() override { count = read(notifier()->descriptor(), &byte, 1); }
    char byte = 0;
    ssize_t count = -1;
  };
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  // The temporary pointer ends with this statement, so the descriptor stays open through the
  // reactor's own hold on it.
  const Reader reader(Mox::make<Mox::FileDescriptor>(ends[0]).get(), nullptr);
  auto writer = Mox::make<Mox::FileDescriptor>(ends[1]);
  // Without a time to wait until, the turn returns at once; the pipe is empty, so the handler has
  // not run.
  loop.runTurn();
  EXPECT_EQ(reader.count, -1);

  ASSERT_EQ(write(ends[1], "x", 1), 1);
  loop.runTurn(Mox::endOfTime);
  EXPECT_EQ(reader.byte, 'x');
  // Releasing the object closes the write end, which wakes the reader once more with a count of 0,
  // the end of the data.
  writer = nullptr;
  loop.runTurn(Mox::endOfTime);
  EXPECT_EQ(reader.count, 0);
}

TEST_F(EventLoop, LogEventKeepsToItsRateLimit) {
  Mox::LogHandle event(
      {"HOT", Mox::Severity::error, "%s at %s;", "", Mox::NoActionRequired, 10, 2});
  Mox::logSinkIs([&](const Mox::LogEvent&, const std::string& message) { fired += message; });
  // The limit is two messages in 10 seconds, so the third is dropped.
  for (int i = 1; i <= 3; ++i) event.log("chip", i);
  loop.advance(10);
  // The argument itself contains "%s", which must appear as text and not take up the 4.5.
  event.log("%s", 4.5);
  // The sink refers to this fixture, so it has to be removed before the test ends.
  Mox::logSinkIs(nullptr);
  EXPECT_EQ(fired, "chip at 1;chip at 2;%s at 4.5;");
}

}  // namespace
