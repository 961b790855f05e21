// The MAC-flush driver: it hands the condensed flushes to the MAC-table agent, and withdraws each
// request when that agent has reported it.
//
// It stalls while `backlogSize` requests are outstanding, and what waits meanwhile goes on
// condensing. An interface's flushes go together, so the last one may pass the limit by a few.
// Outstanding requests lie in the state database: after a restart they still count, and are still
// withdrawn. So a clean stop writes what is still condensed.
#pragma once

#include <functional>

#include "completion/CondensedFlushRequest.h"
#include "types/Stats.h"

namespace Hardware::KelpTopo {

class FlushSm : public Mox::PtrInterface {
 public:
  static constexpr U16 defaultBackLogSize = 50;

  FlushSm(const Mox::Clock* clock, CondensedFlushRequest* condensedFlushRequest,
          KelpMact::HostFlushRequestDir* hostFlushRequestDir,
          const KelpMact::HostFlushReportDir* hostFlushReportDir,
          KelpTopoMiscStats* kelpTopoMiscStats);

  class MoxHostFlushReportDir;
  class MoxFlushTimer;

  MOX_REACTOR(flushTimer, MoxFlushTimer, const Mox::Clock);
  MOX_CONSTANT(flushRequest, Mox::Ptr<CondensedFlushRequest>);
  MOX_CONSTANT(hostFlushRequestDir, Mox::Ptr<KelpMact::HostFlushRequestDir>);
  MOX_REACTOR(hostFlushReportDir, MoxHostFlushReportDir, const KelpMact::HostFlushReportDir);
  MOX_CONSTANT(kelpTopoMiscStats, Mox::Ptr<KelpTopoMiscStats>);
  MOX_ARGUMENTS(flushTimer(), flushRequest(), hostFlushRequestDir(), hostFlushReportDir(),
                kelpTopoMiscStats());

  MOX_FIELD(backlogSize, U16, defaultBackLogSize);
  MOX_FIELD(stalled, bool);
  /// Told of each request as soon as it has been written.
  MOX_FIELD(written, std::function<void(const KelpMact::HostFlushKey&)>);

  /// Drains on the next loop turn, so that all that this turn asks for is condensed first.
  void doScheduleFlush();
  /// Writes every condensed request at once, past the limit: for an agent that stops, after which
  /// nothing would remember them.
  void doWriteAll();

 private:
  void handleFlushTimer();
  void doEnqueue(const KelpMact::HostFlushKey& key);
  void handleFlushReport(const KelpMact::HostFlushKey& key);
  void handleFlushReport();
};

}  // namespace Hardware::KelpTopo
