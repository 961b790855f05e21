// Stands in for the agent that owns the MAC table: it reports each flush request as done, on a
// later turn of the loop, and keeps the last report of each key.
#pragma once

#include "kelp/HostFlush.h"
#include "mox/EventLoop.h"

namespace Sim {

class MacTableAgent : public Mox::PtrInterface {
  class MoxRequests;
  class MoxClock;

 public:
  MacTableAgent(const Hardware::KelpMact::HostFlushRequestDir* requests,
                Hardware::KelpMact::HostFlushReportDir* reports);

  /// While withheld, requests stay unanswered.
  void withheldIs(bool withheld);
  /// While withheld, answers so many of those unanswered on a later turn.
  void letThrough(U32 count);

  MOX_REACTOR(requests, MoxRequests, const Hardware::KelpMact::HostFlushRequestDir);
  MOX_REACTOR(clock, MoxClock, const Mox::Clock);
  MOX_CONSTANT(reports, Mox::Ptr<Hardware::KelpMact::HostFlushReportDir>);
  MOX_VALUES(unanswered, Unanswered, Hardware::KelpMact::HostFlushKey, bool);

 private:
  void handleRequest(const Hardware::KelpMact::HostFlushKey& key);
  void answer();

  bool withheld_ = false;
  U32 through_ = 0;
};

}  // namespace Sim
