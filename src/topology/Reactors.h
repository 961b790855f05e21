// The main state machine's reactors on spanning tree: one tree on the configuration and one on the
// published status, each with a reactor per topology and, below that, one per port. The platform's
// library keeps the status entries; the agent writes only their states.
#pragma once

#include "agentsm/AgentSm.h"
#include "backlog/TopoDirs.h"

namespace Hardware::KelpTopo {

class AgentSm::MoxTopoConfig final
    : public Mox::Reactor<const Bridging::Topology::TopoConfig, AgentSm> {
 public:
  class MoxTopoPortConfig;

  using Reactor::Reactor;

  MOX_REACTORS(topoPortConfig, IntfId, MoxTopoPortConfig, const Bridging::Topology::TopoPortConfig);

 private:
  void onTopoPortConfig(IntfId port) override;
  void handleInitialized() override;
  void handleRebind() override { handleInitialized(); }
};

/// Decides whether a port's new state can be published at once or has to wait for the chips.
class AgentSm::MoxTopoConfig::MoxTopoPortConfig final
    : public Mox::Reactor<const Bridging::Topology::TopoPortConfig, MoxTopoConfig> {
 public:
  using Reactor::Reactor;

  /// Does nothing before the main state machine is initialised, which then calls it again.
  void handleInitialized() override;
  /// `listingChanges` when the port enters the topology or leaves it.
  void handleState(bool listingChanges = false);

 private:
  void onState() override { handleState(); }
  void onFdbFlush() override { handleFlush(); }
  void handleRebind() override;
  void doCleanup() override;

  void handleFlush();
  /// Returns false if the chips may be forwarding on the port, so that learning changes them.
  bool tryLearningWithoutProgramming(Bridging::Topology::TopoPortStatus* status);
  void doPublish(Bridging::Topology::TopoPortStatus* status) const;

  AgentSm& agentSm() const { return owner().owner(); }
  const Mox::Name& topoName() const { return owner().notifier()->name(); }
  IntfId port() const { return notifier()->intfId(); }

  bool initialized_ = false;
};

class AgentSm::MoxBrTopoConfig final
    : public Mox::Reactor<const Bridging::Topology::Config, AgentSm> {
  using Reactor::Reactor;

  void onVidToTopoMap(VlanId vlan) override { owner().handleVidToTopoMap(vlan); }
  void onTopoConfig(const Mox::Name& name) override {
    owner().topoConfigFollow(name, notifier()->topoConfig(name));
    owner().handleTopoConfig(name);
  }
  void handleRebind() override {
    owner().topoConfigFollowAll(notifier()->topoConfigIterator());
    owner().handleTopoConfig();
    owner().handleVidToTopoMap();
  }
};

class AgentSm::MoxTopoStatus final
    : public Mox::Reactor<const Bridging::Topology::Inst::TopoStatus, AgentSm> {
 public:
  class MoxTopoPortStatus;

  using Reactor::Reactor;

  MOX_REACTORS(topoPortStatus, IntfId, MoxTopoPortStatus, const Bridging::Topology::TopoPortStatus);

 private:
  void onTopoPortStatus(IntfId port) override;
  void handleInitialized() override;
  void handleRebind() override { handleInitialized(); }
};

/// Sees to it that a status entry gets its port's state, however late it appears.
class AgentSm::MoxTopoStatus::MoxTopoPortStatus final
    : public Mox::Reactor<const Bridging::Topology::TopoPortStatus, MoxTopoStatus> {
 public:
  using Reactor::Reactor;

  /// Does nothing before the main state machine is initialised, which then calls it again.
  void handleInitialized() override;

 private:
  void handleRebind() override { handleInitialized(); }
};

class AgentSm::MoxBrTopoStatus final
    : public Mox::Reactor<Bridging::Topology::Inst::Status, AgentSm> {
  using Reactor::Reactor;

  void onTopoStatus(const Mox::Name& name) override {
    owner().topoStatusFollow(name, notifier()->topoStatus(name));
  }
  void handleRebind() override { owner().topoStatusFollowAll(notifier()->topoStatusIterator()); }
};

class AgentSm::MoxDirtyTopoDir final : public Mox::Reactor<DirtyTopoDir, AgentSm> {
  using Reactor::Reactor;
  void onTopo(const Mox::Name& name) override { owner().handleDirtyTopo(name); }
};

}  // namespace Hardware::KelpTopo
