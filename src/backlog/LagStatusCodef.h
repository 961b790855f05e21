// The processor of the main state machine's `dirtyLagMember`: it posts each port's hardware STP
// state. A port whose last request is still in flight stays marked, and that request's completion
// arms the processor again.
#pragma once

#include "types/CodefBase.h"

namespace Hardware::KelpTopo {

class AgentSm;

class LagStatusCodef final : public CodefBase {
 public:
  LagStatusCodef(const Mox::Clock* clock, AgentSm* agentSm);

  MOX_CONSTANT(agentSm, AgentSm*);
  MOX_ARGUMENTS(clock(), agentSm());

  void doProcessBacklog() override;

 private:
  Outcome serve(Fabra::IntfId member);
};

}  // namespace Hardware::KelpTopo
