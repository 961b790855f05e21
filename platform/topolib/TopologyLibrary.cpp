/*
 * Mirrors the configured topologies and their ports into the status. One reactor follows the set
 * of topologies, and one per topology follows its ports. Both handlers look up whether the key is
 * configured now, so additions and removals take the same path.
 */
#include "topolib/TopologyLibrary.h"

#include "mox/Reactor.h"

namespace Topology::Library {

class TopologyStatusLibSm::MoxConfig final
    : public Mox::Reactor<const Bridging::Topology::Config, TopologyStatusLibSm> {
  using Reactor::Reactor;
  void onTopoConfig(const Mox::Name& name) override { owner().handleTopoConfig(name); }
};

class TopologyStatusLibSm::MoxTopoConfig final
    : public Mox::Reactor<const Bridging::Topology::TopoConfig, TopologyStatusLibSm> {
  using Reactor::Reactor;

  void onTopoPortConfig(Fabra::IntfId port) override {
    if (notifier()->topoPortConfigHas(port)) {
      status()->topoPortStatusIs(port);
    } else {
      status()->topoPortStatusDel(port);
    }
  }

  void handleInitialized() override {
    // Status keys go first, which deletes ports that an earlier run left and that are no longer
    // configured; config keys then add the missing ones. With status {1, 2} and config {2, 3},
    // port 1 goes and port 3 comes.
    for (const Fabra::IntfId port : status()->topoPortStatusKeys()) onTopoPortConfig(port);
    for (const Fabra::IntfId port : notifier()->topoPortConfigKeys()) onTopoPortConfig(port);
  }
  void handleRebind() override { handleInitialized(); }

  Mox::Ptr<Bridging::Topology::Inst::TopoStatus> status() const {
    return owner().status()->topoStatusIs(notifier()->name());
  }
};

TopologyStatusLibSm::TopologyStatusLibSm(Inputs inputs) : inputs_(std::move(inputs)) {
  configIs(inputs_.config);
  for (const Mox::Name& name : status()->topoStatusKeys()) handleTopoConfig(name);
  for (const Mox::Name& name : config()->topoConfigKeys()) handleTopoConfig(name);
}

void TopologyStatusLibSm::handleTopoConfig(const Mox::Name& name) {
  // The reactor is brought up to date first, because its presence then tells whether the topology
  // is still configured.
  topoConfigFollow(name, config()->topoConfig(name));
  if (!topoConfigHas(name)) status()->topoStatusDel(name);
}

}  // namespace Topology::Library
