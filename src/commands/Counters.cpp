// Showing and clearing the counters, and measuring how fast the VLAN backlog is worked off.

#include <cinttypes>

#include "commands/KelpTopoCliCallback.h"

namespace Hardware::KelpTopo {
namespace {

constexpr double msecPerSecond = 1000;
constexpr const char* underline = "------------------------\n";

// Counts are unsigned but printed as signed numbers, so the cast has to match PRId64.
Mox::String8 counterLine(const char* label, U64 count) {
  return Mox::format("\t%s - %" PRId64 "\n", label, static_cast<S64>(count));
}

/// A rate over no time at all, as a print at once after a start has, is 0.
Mox::String8 rateLine(const char* label, U64 count, Mox::Seconds time) {
  // A count of 500 over 0.25 seconds gives 2000 per sec. The comparison also keeps a negative time
  // from giving a negative rate.
  const double rate = time > 0 ? static_cast<double>(count) / time : 0;
  return Mox::format("\t%s - %f per sec\n", label, rate);
}

}  // namespace

// Only reads the counters, so showing them twice doesn't disturb a running measurement.
void KelpTopoCliCallback::doShowKelpTopoMiscStats(Reply& reply) const {
  const KelpTopoMiscStats& stats = *kelpTopoMiscStats();
  reply.add("KelpTopo Misc Statistics\n");
  reply.add(underline);
  reply.add("Number of HW transactions:\n");
  reply.add(counterLine("Requested", stats.numHwXactRequested()));
  reply.add(counterLine("Processed", stats.numHwXactProcessed()));
  reply.add(counterLine("SchanCmds", stats.numSchanCmds()));
  reply.add("Flushes requested:\n");
  reply.add(counterLine("Total", stats.numTotalFlushRequested()));
  reply.add(counterLine("FdbFlush", stats.numFdbFlushRequested()));
  reply.add(counterLine("HwUpdate", stats.numHwUpdateFlushRequested()));
  reply.add(counterLine("Other", stats.numOtherFlushRequested()));
  reply.add("Flushes enqueued:\n");
  reply.add(counterLine("Total", stats.numTotalFlushEnqueued()));
  reply.add(counterLine("Vlan-wide", stats.numVlanFlushEnqueued()));
  reply.add(counterLine("Port-wide", stats.numIntfFlushEnqueued()));
  reply.add(counterLine("Vlan-port", stats.numVlanIntfFlushEnqueued()));
  reply.add("\n");
}

// Resets each counter that doShowKelpTopoMiscStats() prints; one that is added there needs its
// reset here as well. Starting a measurement comes through here too, and so loses the counts
// gathered until then.
void KelpTopoCliCallback::doClearKelpTopoMiscStats() {
  KelpTopoMiscStats& stats = *kelpTopoMiscStats();
  stats.numHwXactRequestedIs(0);
  stats.numHwXactProcessedIs(0);
  stats.numSchanCmdsIs(0);
  stats.numFdbFlushRequestedIs(0);
  stats.numHwUpdateFlushRequestedIs(0);
  stats.numOtherFlushRequestedIs(0);
  stats.numTotalFlushRequestedIs(0);
  stats.numVlanFlushEnqueuedIs(0);
  stats.numIntfFlushEnqueuedIs(0);
  stats.numVlanIntfFlushEnqueuedIs(0);
  stats.numTotalFlushEnqueuedIs(0);
}

// Begins a measurement from zero. A second start discards whatever the first has collected; there
// is no way to resume.
void KelpTopoCliCallback::doStartKelpTopoPerfStatsCollection() {
  KelpTopoPerfStats& perf = *kelpTopoPerfStats();
  perf.enabledIs(true);
  // A busy mark left from an earlier run would make doPrintKelpTopoPerfStats() refuse to print.
  perf.busyIs(false);
  perf.numTimesCodefQEmptyIs(0);
  perf.timeStartFirstEventIs(0);
  perf.timeEndLastEventIs(0);
  perf.timeStartCurrentEventIs(0);
  perf.timeUsedIs(0);
  // The rates are taken from these.
  doClearKelpTopoMiscStats();
}

// Ends the measurement and prints it. While collection is disabled or busy it answers with a
// message and changes nothing, so a print refused as busy can simply be repeated. After a
// successful print the next one is refused until a new start.
void KelpTopoCliCallback::doPrintKelpTopoPerfStats(Reply& reply) {
  KelpTopoPerfStats& perf = *kelpTopoPerfStats();
  if (!perf.enabled()) {
    reply.add("KelpTopo Perf Statistics collection is not enabled!\n\n");
    return;
  }
  if (perf.busy()) {
    reply.add("KelpTopo Perf Statistics collection is in progress!\n\n");
    return;
  }
  perf.enabledIs(false);
  MOX_TRACE(2, "doPrintKelpTopoPerfStats: Start Time = ", perf.timeStartFirstEvent(),
            ": End Time = ", perf.timeEndLastEvent());

  // Reaches from the start of the first event to the end of the last, with the gaps between events
  // included: 10.0 to 10.5 gives 500 msec below. Before any event both ends are 0, and so is the
  // difference.
  const Mox::Seconds wallTime = perf.timeEndLastEvent() - perf.timeStartFirstEvent();
  reply.add("KelpTopo Perf Statistics\n");
  reply.add(underline);
  reply.add(Mox::format("Number of times codef queue empty = %" PRId64 "\n",
                        static_cast<S64>(perf.numTimesCodefQEmpty())));
  reply.add(Mox::format("Actual Processing Time = %f msec\n", perf.timeUsed() * msecPerSecond));
  reply.add(Mox::format("Total Wall Time = %f msec\n", wallTime * msecPerSecond));
  reply.add("\nHW transactions rate:\n");
  // The rates divide by the time used, not by the wall time, so idle gaps don't lower them.
  reply.add(rateLine("Processed", kelpTopoMiscStats()->numHwXactProcessed(), perf.timeUsed()));
  reply.add(rateLine("SchanCmds", kelpTopoMiscStats()->numSchanCmds(), perf.timeUsed()));
  reply.add("\n");
}

}  // namespace Hardware::KelpTopo
