// The event loop: the one thread on which every handler runs.
//
// A turn first fires the clock reactors that were due when it began, earliest first and, among
// equals, in the order in which they were armed. Then it serves the descriptors that are ready.
// What is armed during a turn waits for the next, so no machine can starve the others.
//
// Time is the system's monotonic clock, or virtual: then it passes only when a test says so.
#pragma once

#include <functional>
#include <vector>

#include "mox/Attributes.h"

namespace Mox {

/// Time, and the reactors that wait for it. The event loop has one, which reads the loop's time and
/// which the loop fires. Any other reads what it was made with, and fires only when told: a test
/// hands one to a machine to time it by a clock of its own.
class Clock : public PtrInterface {
 public:
  /// Reads the event loop's time.
  Clock() = default;
  explicit Clock(std::function<Seconds()> reading) : reading_(std::move(reading)) {}

  class Notifiee : public Mox::Notifiee {
   public:
    Notifiee();

    /// Runs once when the time reaches `timeMin`, which is then `endOfTime` until it is set again.
    virtual void onTime() {}

    /// A new clock reactor starts at `nextTurn`.
    Seconds timeMin() const { return timeMin_; }
    void timeMinIs(Seconds time);

   private:
    friend class Clock;

    Seconds timeMin_ = nextTurn;
    U64 armed_;
  };

  /// The time now. Every reading of virtual time may cost some (see `readCostIs`).
  Seconds now() const;
  /// When the earliest reactor is due.
  Seconds nextTime() const;
  /// Fires the reactors that are due at `time`.
  void fire(Seconds time);

 private:
  const std::function<Seconds()> reading_;
};

/// An open descriptor, which it closes, whose readiness the loop reports.
class FileDescriptor : public PtrInterface {
 public:
  struct Notifiee : Mox::Notifiee {
    /// Also for the end of the stream, a hang-up and an error: the read tells which.
    virtual void onReadable() {}
    virtual void onWritable() {}
  };

  explicit FileDescriptor(int descriptor);
  ~FileDescriptor() override;

  MOX_CONSTANT(descriptor, int);
  MOX_FIELD(notifyOnReadable, bool, true);
  MOX_FIELD(notifyOnWritable, bool, false);
};

class ActivityManager {
 public:
  Clock* clock() const { return clock_.get(); }
  Seconds now();

  /// True when no clock is due.
  bool idle() const;
  /// Runs one turn. While idle it first sleeps, for at most `longestWait` of real time, until a
  /// clock is due or a descriptor is ready.
  void runTurn(Seconds longestWait = 0);
  void runUntilIdle();

  /// From now on time stands at `start`, and moves only through `advance` and `readCostIs`.
  void useVirtualTime(Seconds start = 1000);
  void useRealTime();
  /// Lets `duration` of virtual time pass, firing each clock at its time, and runs until idle.
  void advance(Seconds duration);
  /// Makes every reading of virtual time take `cost()`, so that time slices end; null for nothing.
  void readCostIs(std::function<Seconds()> cost) { readCost_ = std::move(cost); }

 private:
  friend class FileDescriptor;

  Seconds time() const;
  void serveDescriptors(Seconds longestWait);

  const Ptr<Clock> clock_ = make<Clock>();
  std::vector<FileDescriptor*> descriptors_;
  bool virtual_ = false;
  Seconds virtualTime_ = 0;
  std::function<Seconds()> readCost_;
};

ActivityManager& activityManager();

/// Seconds since some moment in the past; never 0. A machine that is handed a clock reads that.
inline Seconds now() { return activityManager().now(); }

/// The time of day at which the current turn began, in nanoseconds since 1970: a free time stamp.
extern U64 turnStartTime;

}  // namespace Mox
