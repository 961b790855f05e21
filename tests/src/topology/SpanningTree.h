// A running switch with VLANs 10 and 20 in one topology, where Ethernet1 and Ethernet2 forward.
#pragma once

#include "agent/KelpTopoAgent.h"
#include "agentsm/AgentSm.h"
#include "backlog/TopoDirs.h"
#include "support/Switch.h"

namespace Support {

using testing::ElementsAre;
using testing::IsEmpty;

class SpanningTree : public Switch {
 protected:
  explicit SpanningTree(const Layout& layout = jerichoBox) : Switch(layout) {}

  void SetUp() override {
    for (const int vlan : {10, 20}) addVlan(vlan, {trunk("Ethernet1"), trunk("Ethernet2")});
    settle();
  }

  /// However a story ends, it leaves no topology waiting.
  void TearDown() override {
    releaseRing();
    settle();
    EXPECT_EQ(agent().agentSm()->dirtyTopoDir()->topos(), 0U);
    EXPECT_TRUE(agent().agentSm()->dirtyTopoDir()->dirtyTopoEmpty());
  }

  Bridging::Topology::TopoConfig& mst0() const { return *db.topologyConfig.topoConfig("Mst0"); }

  /// With the ring held, the port is still published as `before`; after that, as `after`.
  void expectPublishedOnRelease(const std::string& port, PortState before, PortState after) {
    settle();
    EXPECT_EQ(publishedState(port), before);
    releaseRing();
    settle();
    EXPECT_EQ(publishedState(port), after);
  }
};

}  // namespace Support
