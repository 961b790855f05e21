// The processor of the topology backlog. It sends every VLAN of a changed topology through
// programming again, and records the topology as dirty: with the VLANs that it now waits for, and
// the port states that the chips will carry once those are done.
#pragma once

#include "backlog/TopoDirs.h"
#include "types/CodefBase.h"

namespace Hardware::KelpTopo {

class AgentSm;

class TopoCodef final : public CodefBase {
 public:
  TopoCodef(const Mox::Clock* clock, TopoBacklogDir* topoBacklogDir, AgentSm* agentSm);

  MOX_CONSTANT(topoBacklogDir, Mox::Ptr<TopoBacklogDir>);
  MOX_CONSTANT(agentSm, AgentSm*);
  MOX_ARGUMENTS(clock(), topoBacklogDir(), agentSm());

  void doProcessBacklog() override;

 private:
  Outcome serve(const Mox::Name& topoName);
  void doQueueVlans(const MappedVlan& mapped);
  void doMakeDirty(const Bridging::Topology::TopoConfig& topo, const MappedVlan& mapped);
  void doDrop(const Mox::Name& topoName);
};

}  // namespace Hardware::KelpTopo
