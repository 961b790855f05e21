/*
 * Turns rises of interrupt counts into reports to the agent. `handleCount` compares a count with
 * the one last seen and enters a registered interrupt's rise in `pending` with its due time.
 * `doReportDue` reports what is due and sets the clock to call it again for the rest.
 */
#include "interrupts/KelpHandlerSm.h"

#include "mox/Reactor.h"

namespace Kelp::Interrupts {

class KelpHandlerSm::MoxInterruptStatus final
    : public Mox::Reactor<const KelpInterruptStatus, KelpHandlerSm> {
  using Reactor::Reactor;
  void onInterrupt(const KelpInterruptData& interrupt) override { owner().handleCount(interrupt); }
};

class KelpHandlerSm::MoxClock final : public Mox::Reactor<const Mox::Clock, KelpHandlerSm> {
  using Reactor::Reactor;
  void onTime() override { owner().doReportDue(); }
};

KelpHandlerSm::KelpHandlerSm(const KelpInterruptStatus* status, AgentInterruptData* agentData,
                             Mox::Seconds quietPeriod)
    : agentInterruptData_(agentData), quietPeriod_(quietPeriod) {
  for (const auto& [interrupt, count] : status->interruptIterator()) countSeenIs(interrupt, count);
  kelpInterruptStatusIs(status);
  clockIs(Mox::activityManager().clock());
}

void KelpHandlerSm::handleCount(const KelpInterruptData& interrupt) {
  const U32 count = kelpInterruptStatus()->interrupt(interrupt);
  const bool raised = count > countSeen(interrupt);
  // Kept even if the count fell or the agent hasn't registered the id: after a fall from 7 to 0, 1
  // is a rise again.
  countSeenIs(interrupt, count);
  if (!raised || !agentInterruptData()->interrupt(interrupt.id)) return;

  const Mox::Seconds last = agentInterruptData()->interruptLastReportedTime(interrupt);
  // With a quiet period of 10 and a report at 100, rises at 103 and 107 are both due at 110 and
  // share one report. A rise at 125 is overdue and goes out at once.
  pendingIs(interrupt, last == 0 ? Mox::nextTurn : last + quietPeriod());
  doReportDue();
}

void KelpHandlerSm::doReportDue() {
  const Mox::Seconds now = Mox::now();
  for (const auto& [interrupt, due] : pendingIterator()) {
    if (due > now) continue;
    pendingDel(interrupt);
    agentInterruptData()->interruptLastReportedTimeIs(interrupt, now);
  }

  Mox::Seconds next = Mox::endOfTime;
  // With nothing left to wait for, `next` stays at `endOfTime`.
  for (const auto& waiting : pendingIterator()) next = std::min(next, waiting.value);
  clockReactor()->timeMinIs(next);
}

}  // namespace Kelp::Interrupts
