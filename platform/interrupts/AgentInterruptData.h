// What one agent wants to hear of the chips' interrupts, and what it has been told.
#pragma once

#include "interrupts/InterruptStatus.h"

namespace Kelp::Interrupts {

class AgentInterruptData : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onInterrupt(KelpInterruptId) {}
    virtual void onInterruptLastReportedTime(const KelpInterruptData&) {}
  };

  using Entity::Entity;

  /// The agent registers an id by setting it to true.
  MOX_VALUES(interrupt, Interrupt, KelpInterruptId, bool);
  /// Written by the handler (see KelpHandlerSm.h): each change is a report. 0 is never.
  MOX_VALUES(interruptLastReportedTime, InterruptLastReportedTime, KelpInterruptData, Mox::Seconds);
};

}  // namespace Kelp::Interrupts
