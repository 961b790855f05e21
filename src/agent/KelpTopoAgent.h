// The agent: the root of everything. A runner creates it by its type name, and then
//
//   doInit             asks for the mounts;
//   doMountsComplete   opens the persistent region and sets up the start-up gate;
//   doStartAgent       builds everything else, once the gate lets it.
//
// It is torn down by dropping the last reference, at any stage. What it owns is then silenced and
// released in the order of the declarations below, and the plain references, the writer among them,
// after that. The chips and the persistent region stay as they are, for the next agent.
#pragma once

#include "agentbase/CAgent.h"
#include "kelp/Status.h"
#include "topolib/TopologyLibrary.h"
#include "types/ClientCodef.h"
#include "types/KelpStatusCache.h"
#include "types/ShadowSizes.h"
#include "types/Stats.h"
#include "types/VlanBacklogDir.h"
#include "writer/TopoSchanSm.h"

namespace FrescoLib {
class FrescoMemorySm;
}
namespace IntfVlanId {
class ConfigSm;
}
namespace Ivy {
class SubIntfIntVlanToTagMapStatusDir;
}
namespace Hardware::Kelp::CsdHelper {
class KelpCommonSmData;
class LagSm;
}  // namespace Hardware::Kelp::CsdHelper

namespace Hardware::KelpTopo {

class AgentCommandSm;
class AgentSm;
class KelpTopoInitSm;
class KelpTopoSubIntfIvyHelper;
class KelpTopoSubIntfSm;
class VlanMappingXactSm;
struct MountedState;

class KelpTopoAgent : public AgentBase::CAgent {
 public:
  using CAgent::CAgent;

  void doInit() override;
  void doMountsComplete(Statehub::MountStatus mountStatus,
                        const Mox::Ptr<Statehub::EntityManager>& entityManager) override;
  void doStartAgent();
  void moxExpose(Mox::Operations& operations) override;

  ShadowSizes shadowSizes() const { return ShadowSizes(*constants()); }

  MOX_OWNED(vlanStatusDir, Bridging::VlanStatusDir);
  MOX_OWNED(topoLibState, Topology::Library::LibState);
  MOX_OWNED(topoLibSm, Topology::Library::LibSm);
  MOX_OWNED(topologyStatusLibSm, Topology::Library::TopologyStatusLibSm);
  MOX_OWNED(vlanStatusLibSm, VlanStatusLib::LibSm);
  MOX_FIELD(xactConfigDir, Mox::Ptr<XactConfigDir>);
  MOX_FIELD(xactStatusDir, Mox::Ptr<XactStatusDir>);
  MOX_FIELD(xactTopoStateConfigDir, Mox::Ptr<XactTopoStateConfigDir>);
  MOX_FIELD(xactTopoStateStatusDir, Mox::Ptr<XactTopoStateStatusDir>);
  /// What the writer and the three programming clients share of the transactions.
  MOX_FIELD(clientPlumbing, ClientPlumbing);
  MOX_OWNED(kelpTopoMiscStats, KelpTopoMiscStats);
  MOX_OWNED(kelpTopoPerfStats, KelpTopoPerfStats);
  MOX_FIELD(kelpStatusCacheDir, Mox::Ptr<KelpStatusCacheDir>);
  MOX_FIELD(kelpStatus, Mox::Ptr<const Kelp::Status>);
  MOX_FIELD(topoSchanSm, Mox::Ptr<TopoSchanSm>);
  MOX_OWNED(agentCommandSm, AgentCommandSm);
  MOX_OWNED(agentSm, AgentSm);
  MOX_OWNED(frescoMemorySm, FrescoLib::FrescoMemorySm);
  MOX_OWNED(frescoMemory, FrescoLib::FrescoMemory);
  MOX_OWNED(intfVlanIdSm, IntfVlanId::ConfigSm);
  MOX_OWNED(kcsd, Kelp::CsdHelper::KelpCommonSmData);
  MOX_OWNED(kelpTopoLagSm, Kelp::CsdHelper::LagSm);
  MOX_OWNED(kelpTopoSubIntfIvyHelper, KelpTopoSubIntfIvyHelper);
  MOX_OWNED(hwIntVlanToTagStatusDir, Ivy::SubIntfIntVlanToTagMapStatusDir);
  MOX_OWNED(subIntfSm, KelpTopoSubIntfSm);
  MOX_OWNED(vlanMappingXactSm, VlanMappingXactSm);
  MOX_OWNED(backlogForVlanMapping, VlanBacklogDir);
  MOX_OWNED(kelpTopoInitSm, KelpTopoInitSm);
  /// What is mounted of the state database, once the mounts are complete.
  MOX_FIELD(mountGroup, Mox::Ptr<Statehub::EntityManager>);
  MOX_FIELD(constants, Mox::Ptr<const Constants>);
  /// The event loop's clock, by which every machine is timed. Only the agent takes it from the
  /// platform; the machines are handed it.
  MOX_FIELD(clock, Mox::Ptr<Mox::Clock>);
  MOX_FIELD(agentStarted, bool);

 private:
  // The steps of `doStartAgent`, in their order.
  void startBinaryTracing() const;
  void startTopologyLibraries(const MountedState& state);
  void startWriter(const MountedState& state);
  void startMainClient(const MountedState& state);
  void startSubIntfClient(const MountedState& state);
  void startCommands(const MountedState& state);
  void startVlanMappingClient(const MountedState& state);

  Topology::Library::LocalIntfFilter topoLibIntfFilter_;
  Mox::Ptr<Statehub::MountGroup> pendingMounts_;
};

}  // namespace Hardware::KelpTopo
