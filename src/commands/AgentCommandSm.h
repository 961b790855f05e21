// Connects the agent's diagnostic commands to the platform's command channel. Commands are answered
// from its construction until it goes.
#pragma once

#include "agentcommand/AgentCommand.h"
#include "bridging/Config.h"
#include "subintf/KelpTopoSubIntfSm.h"
#include "types/Constants.h"
#include "types/Stats.h"
#include "writer/TopoSchanSm.h"

namespace Hardware::KelpTopo {

class KelpTopoCliCallback;

class AgentCommandSm : public Mox::PtrInterface {
 public:
  MOX_TRACE_FACILITY("KelpTopoCommands");

  struct Inputs {
    Mox::Ptr<const Constants> constants;
    Mox::Ptr<const TopoSchanSm> topoSchanSm;
    Mox::Ptr<const KelpTopoSubIntfSm> subIntfSm;
    Mox::Ptr<Mox::Dir> cliRequestDir;
    Mox::Ptr<Agent::AgentCommandRequestStatus> cliRequestStatus;
    Mox::Ptr<const Kelp::Status> kelpStatus;
    Mox::Ptr<const Bridging::Config> bridgingConfig;
    Mox::Ptr<KelpTopoMiscStats> kelpTopoMiscStats;
    Mox::Ptr<KelpTopoPerfStats> kelpTopoPerfStats;
    /// Times the requesters that read their replies slowly.
    Mox::Ptr<const Mox::Clock> clock;

    bool operator==(const Inputs&) const = default;
  };

  explicit AgentCommandSm(const Inputs& inputs);

  MOX_INPUTS();
  MOX_OWNED(cliRequestDirSm, Agent::AgentCommandRequestDirSm);
  MOX_OWNED(kelpTopoCliCallback, KelpTopoCliCallback);

 private:
  void handleInitialized();
};

}  // namespace Hardware::KelpTopo
