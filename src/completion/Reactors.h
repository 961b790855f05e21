// The main state machine's reactors on STP completions and on reported interrupts.
#pragma once

#include "agentsm/AgentSm.h"
#include "interrupts/AgentInterruptData.h"

namespace Hardware::KelpTopo {

class AgentSm::MoxXactTopoStateStatusDir final
    : public Mox::Reactor<XactTopoStateStatusDir, AgentSm> {
  using Reactor::Reactor;
  void onXactTopoStateStatus(U32 spId) override { owner().handleXactTopoStateStatus(spId); }
};

class AgentSm::MoxInterruptData final
    : public Mox::Reactor<::Kelp::Interrupts::AgentInterruptData, AgentSm> {
  using Reactor::Reactor;
  void onInterruptLastReportedTime(const ::Kelp::Interrupts::KelpInterruptData& data) override {
    owner().handleInterrupt(data);
  }
};

}  // namespace Hardware::KelpTopo
