// The processor of the LAG backlog: it applies each port's present LAG membership, which in turn
// queues the VLANs that this concerns.
#pragma once

#include "backlog/LagDirs.h"
#include "types/CodefBase.h"

namespace Hardware::KelpTopo {

class AgentSm;

class LagCodef final : public CodefBase {
 public:
  LagCodef(const Mox::Clock* clock, LagBacklogDir* lagBacklogDir, AgentSm* agentSm);

  MOX_CONSTANT(lagBacklogDir, Mox::Ptr<LagBacklogDir>);
  MOX_CONSTANT(agentSm, AgentSm*);
  MOX_ARGUMENTS(clock(), lagBacklogDir(), agentSm());

  void doProcessBacklog() override;

 private:
  void handleBacklogDry() override;
};

}  // namespace Hardware::KelpTopo
