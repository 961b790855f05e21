// The base of the backlog processors (codefs).
//
// Work that may be large isn't done by the handler that notices it. The handler marks a key in a
// backlog and arms the backlog's processor, which walks the keys on the next turn of the event
// loop, for one time slice at a time. A new processor is armed. A subclass says what it does with a
// key, and how a key leaves the backlog without its work:
//
//   void LagCodef::doProcessBacklog() {
//     walk(backlog->lagBacklogKeys(), [this](Fabra::IntfId port) { return serve(port); },
//          [this](Fabra::IntfId port) { backlog->lagBacklogDel(port); });
//   }
//
// A key whose work raises an error is reported as a handler error and dropped, and the walk goes on
// with the next: one bad key mustn't hold up the others, nor the report that the backlog ran dry.
// Queuing the key again retries its work.
#pragma once

#include "mox/EventLoop.h"
#include "types/Common.h"

namespace Hardware::KelpTopo {

class CodefBase : public Mox::PtrInterface {
  class MoxClock;

 public:
  MOX_REACTOR(clock, MoxClock, const Mox::Clock);
  MOX_FIELD(backlogQuantum, Mox::Seconds, 0.01);
  MOX_COUNTER(updatesSeen, U64);
  MOX_COUNTER(updatesProcessed, U64);
  MOX_COUNTER(timeUsed, Mox::Seconds);
  MOX_COUNTER(dispatchCount, U64);
  MOX_COUNTER(yieldBeforeFinishingCount, U64);

  /// Arms the processor; any number of calls before it runs cost one walk.
  void doScheduleBacklogProcessing();
  virtual void doProcessBacklog() = 0;

 protected:
  /// How one processor's walk differs from the others'.
  struct Style {
    const char* name;
    const char* startMessage;
    const char* dryMessage = "no more work to do ";
    /// Whether `updatesProcessed` also counts the keys that weren't served.
    bool countsSkipped = false;
    /// Whether the walk's own messages go to the binary trace too.
    bool binaryTrace = false;
    Mox::TraceHandle& trace = KelpTopo::moxTrace;
  };

  /// Only a key that was worked on may have taken long, so only that is followed by a look at the
  /// time. A failed key counts as one that wasn't served.
  enum class Outcome { served, skipped, failed };

  CodefBase(const Mox::Clock* clock, const Style& style);

  /// Hands `keys` to `serve` until they or the time slice run out; then it arms the processor
  /// again. Taking a key out of the backlog is up to `serve`, and up to `drop` after an error.
  template <class Keys, class Serve, class Drop>
  void walk(const Keys& keys, const Serve& serve, const Drop& drop) {
    Slice slice(*this);
    for (const auto& key : keys) {
      slice.announceKey();
      Outcome outcome;
      try {
        outcome = serve(key);
      } catch (const std::exception& error) {
        reportFailure(key, error);
        drop(key);
        outcome = Outcome::failed;
      }
      if (!slice.mayGoOnAfter(outcome)) return;
    }
    slice.ranDry();
  }

  /// A walk has reached the end of the backlog.
  virtual void handleBacklogDry() {}

  /// The processor's own facility, for the traces of subclasses.
  Mox::TraceHandle& moxTrace;

  const Style& style() const { return style_; }

 private:
  void reportFailure(const Mox::TextPiece& key, const std::exception& error) const;

  /// The traces, the deadline and the counters of one walk.
  class Slice {
   public:
    explicit Slice(CodefBase& codef);
    Slice(const Slice&) = delete;
    Slice& operator=(const Slice&) = delete;
    ~Slice();

    void announceKey();
    bool mayGoOnAfter(Outcome outcome);
    void ranDry();

   private:
    CodefBase& codef_;
    Mox::TraceHandle& moxTrace;
    const Blinklog::BlockTimerMsg timer_;
    const Mox::Seconds start_;
    Mox::Seconds lastCheck_;
    U64 keys_ = 0;
  };

  const Style style_;
  const Mox::String8 walkName_;
};

}  // namespace Hardware::KelpTopo
