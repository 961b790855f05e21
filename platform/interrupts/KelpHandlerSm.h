// Reports to one agent the interrupts that it has registered.
//
// An interrupt is a rise of its count; the counts that are there at the start are history. It is
// reported at once, unless the same interrupt of the same device was reported less than the quiet
// period ago. Then it is reported when that period ends, once for all its repeats, so that a storm
// costs little and no interrupt is lost.
#pragma once

#include "interrupts/AgentInterruptData.h"
#include "mox/EventLoop.h"

namespace Kelp::Interrupts {

class KelpHandlerSm : public Mox::PtrInterface {
 public:
  KelpHandlerSm(const KelpInterruptStatus* status, AgentInterruptData* agentData,
                Mox::Seconds quietPeriod);

  class MoxInterruptStatus;
  class MoxClock;

  MOX_REACTOR(kelpInterruptStatus, MoxInterruptStatus, const KelpInterruptStatus);
  MOX_REACTOR(clock, MoxClock, const Mox::Clock);
  MOX_CONSTANT(agentInterruptData, Mox::Ptr<AgentInterruptData>);
  MOX_CONSTANT(quietPeriod, Mox::Seconds);
  MOX_ARGUMENTS(kelpInterruptStatus(), agentInterruptData(), quietPeriod());

  MOX_VALUES(countSeen, CountSeen, KelpInterruptData, U32);
  /// The interrupts that have been raised and not yet reported, and when each is due.
  MOX_VALUES(pending, Pending, KelpInterruptData, Mox::Seconds);

 private:
  void handleCount(const KelpInterruptData& interrupt);
  void doReportDue();
};

}  // namespace Kelp::Interrupts
