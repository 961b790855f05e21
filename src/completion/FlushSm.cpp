/*
 * Moves condensed MAC flushes into the request directory and deletes each request once its report
 * has come. doScheduleFlush arms a timer, whose handler drains until nothing is left or
 * backlogSize requests are outstanding. In the second case it sets stalled, and the next report
 * that withdraws a request clears the flag and arms the timer again. doWriteAll goes through the
 * same doEnqueue but ignores the limit.
 */
#include "completion/FlushSm.h"

namespace Hardware::KelpTopo {

using namespace KelpMact;

namespace {

constexpr U64 flushesPerStatsTrace = 1000;

void traceFlushStats(const KelpTopoMiscStats& stats) {
  BLINK_TRACE(6, " Flushes requested: Total - ", stats.numTotalFlushRequested(), ", fdbFlush - ",
              stats.numFdbFlushRequested(), ", hwUpdate - ", stats.numHwUpdateFlushRequested(),
              ", other - ", stats.numOtherFlushRequested());
  BLINK_TRACE(6, " Flushes enqueued: Total - ", stats.numTotalFlushEnqueued(), ", vlan-wide - ",
              stats.numVlanFlushEnqueued(), ", port-wide - ", stats.numIntfFlushEnqueued(),
              ", vlan-port - ", stats.numVlanIntfFlushEnqueued());
}

}  // namespace

class FlushSm::MoxHostFlushReportDir final
    : public Mox::Reactor<const HostFlushReportDir, FlushSm> {
  using Reactor::Reactor;
  // Goes through the reports that are already there, so that requests left by an earlier run are
  // withdrawn too.
  void handleInitialized() override { owner().handleFlushReport(); }
  void onFlushReport(const HostFlushKey& key) override { owner().handleFlushReport(key); }
};

class FlushSm::MoxFlushTimer final : public Mox::Reactor<const Mox::Clock, FlushSm> {
  using Reactor::Reactor;
  void onTime() override { owner().handleFlushTimer(); }
};

FlushSm::FlushSm(const Mox::Clock* clock, CondensedFlushRequest* condensedFlushRequest,
                 HostFlushRequestDir* hostFlushRequestDir,
                 const HostFlushReportDir* hostFlushReportDir, KelpTopoMiscStats* kelpTopoMiscStats)
    : flushRequest_(condensedFlushRequest),
      hostFlushRequestDir_(hostFlushRequestDir),
      kelpTopoMiscStats_(kelpTopoMiscStats) {
  // The reactors are set after the plain members, because their handlers use the two directories
  // and the condensed requests.
  hostFlushReportDirIs(hostFlushReportDir);
  flushTimerIs(clock);
}

void FlushSm::doScheduleFlush() {
  MOX_TRACE(8, "FlushSm::doScheduleFlush");
  flushTimerReactor()->timeMinIs(Mox::nextTurn);
}

void FlushSm::handleFlushTimer() {
  MOX_TRACE(8, "FlushSm::handleFlushTimer");
  while (!flushRequest()->empty()) {
    // Read again on each pass, because doEnqueue adds to it. With a limit of 50 and 49
    // outstanding, an interface with four new pairs still goes out whole and makes 53; the next
    // pass then stalls.
    const U32 outstanding = hostFlushRequestDir()->flushRequests();
    if (outstanding >= backlogSize()) {
      BLINK_TRACE(6, "Host flush requests backlogged. Pending flushes = ", outstanding);
      stalledIs(true);
      return;
    }
    for (const HostFlushKey& key : flushRequest()->takeNext()) doEnqueue(key);
  }
}

void FlushSm::doWriteAll() {
  MOX_TRACE(8, "FlushSm::doWriteAll");
  if (flushRequest()->empty()) return;
  BLINK_TRACE(5, "Writing all condensed flush requests. Pending flushes = ",
              hostFlushRequestDir()->flushRequests());
  while (!flushRequest()->empty()) {
    for (const HostFlushKey& key : flushRequest()->takeNext()) doEnqueue(key);
  }
}

void FlushSm::doEnqueue(const HostFlushKey& key) {
  KelpTopoMiscStats& stats = *kelpTopoMiscStats();
  // An empty side marks a wide flush, and takeNext leaves at most one side empty.
  if (!key.vlan) {
    BLINK_TRACE(6, "Enqueuing port-wide flush request for intf ", key.intf);
    stats.numIntfFlushEnqueuedInc(1);
  } else if (!key.intf) {
    BLINK_TRACE(6, "Enqueuing vlan-wide flush request for vlan ", key.vlan);
    stats.numVlanFlushEnqueuedInc(1);
  } else {
    BLINK_TRACE(6, "Enqueuing flush request for vlan ", key.vlan, ", intf ", key.intf);
    stats.numVlanIntfFlushEnqueuedInc(1);
  }
  // The time lets handleFlushReport tell an answer to this request from an answer to an earlier
  // one.
  hostFlushRequestDir()->flushRequestIs({.key = key, .time = flushTimer()->now()});
  if (written_) written_(key);
  stats.numTotalFlushEnqueuedInc(1);
  if (stats.numTotalFlushEnqueued() % flushesPerStatsTrace == 0) traceFlushStats(stats);
}

// A request written at time 7 stays when the report says 6, and is deleted when it says 7 or
// later.
void FlushSm::handleFlushReport(const HostFlushKey& key) {
  MOX_TRACE(8, "FlushSm::handleFlushReport(", key, ")");
  HostFlushRequestDir& requests = *hostFlushRequestDir();
  if (!requests.flushRequestHas(key) || !hostFlushReportDir()->flushReportHas(key)) return;
  // An older report answers an earlier request for the same key.
  if (hostFlushReportDir()->flushReport(key).time < requests.flushRequest(key).time) return;

  MOX_TRACE(5, "Deleting flush request for vlan ", key.vlan, ", intf ", key.intf);
  requests.flushRequestDel(key);
  if (!stalled()) return;
  BLINK_TRACE(5, "Host flush requests unblocked");
  // One withdrawal is enough to try again. If the count is still at the limit, say 52 after 53,
  // the timer handler just stalls once more.
  stalledIs(false);
  flushTimerReactor()->timeMinIs(Mox::nextTurn);
}

void FlushSm::handleFlushReport() {
  MOX_TRACE(8, "FlushSm::handleFlushReport");
  for (const HostFlushKey& key : hostFlushReportDir()->flushReportKeys()) handleFlushReport(key);
}

}  // namespace Hardware::KelpTopo
