// The fixture for tests that tell a story about a switch: the real agent, on the real platform
// layer and simulated chips, driven through the state database.
//
// Changes only go into the database. `settle()` starts the agent if it isn't running, and runs the
// loop until nothing more happens; so what a test does before its first `settle()`, or after
// `stopAgent()`, happens while the agent is down.
#pragma once

#include <functional>

#include "box/Box.h"
#include "support/Checks.h"

namespace Hardware::KelpTopo {
class KelpTopoAgent;
}

namespace Support {

using Bridging::Topology::PortState;
using Hardware::Kelp::FapType;
using Names = std::vector<std::string>;

inline Fabra::IntfId intf(std::string_view name) { return Fabra::IntfId(name); }
inline Bridging::VlanId vlanId(int number) { return Bridging::VlanId(number); }

/// The chip in each slot; `unknown` leaves one empty. Slot n has the ports Ethernet(4n + 1) to
/// Ethernet(4n + 4) on its FAP ports 1 to 4, and an interface's system port is its number.
struct Layout {
  bool fixed;
  std::vector<FapType> slots;
};
inline const Layout jerichoBox{true, {FapType::jericho, FapType::jericho}};
inline const Layout aradBox{true, {FapType::arad, FapType::arad}};
inline const Layout mixedChassis{
    false, {FapType::jericho, FapType::arad, FapType::petra, FapType::unknown}};

/// The chips' tables in terms of the present port map: the names of the ports set in an entry, in
/// ascending order, and "FAP/port" for a bit on which no interface sits.
class ChipView {
 public:
  explicit ChipView(Sim::Box& box) : box_(box) {}

  /// The ingress membership; fails the test unless the egress membership is the same.
  Names members(int vlan) const;
  Names ingress(int vlan) const;
  Names egress(int vlan) const;
  Names tagged(int vlan) const;
  /// Blocked in hardware topology 0; fails the test unless both STP tables agree.
  Names stpBlocked() const;
  /// The write cmdlets that the three VLAN tables have had so far; downloads don't count.
  U64 vlanWrites() const;

 private:
  Sim::Box& box_;
};

class Switch : public testing::Test {
 protected:
  using enum PortState;

  struct Member {
    std::string name;
    bool tagged;
  };
  static Member trunk(std::string name) { return {std::move(name), true}; }
  static Member access(std::string name) { return {std::move(name), false}; }

  explicit Switch(const Layout& layout = jerichoBox);
  ~Switch() override;

  // The agent and the loop.
  void settle();
  void runTurns(int turns);
  void stopAgent() { box.stopAgent(); }
  /// As `kill -9` would: the flushes that the agent still holds condensed are lost with it.
  void crashAgent();
  void restart();
  /// Calls by name, and settles.
  void call(const std::string& object, const std::string& operation, const Names& arguments = {});
  /// For the few tests that must look inside, or falsify something.
  Hardware::KelpTopo::KelpTopoAgent& agent() const;
  void holdRing() { box.board().holdRing(); }
  void releaseRing() { box.board().releaseRing(); }

  // VLANs. A VLAN is mapped to `topo`, where each member that is new there forwards.
  void addVlan(int vlan, const std::vector<Member>& members, const std::string& topo = "Mst0");
  void removeVlan(int vlan);
  void addMember(int vlan, const Member& member);
  void removeMember(int vlan, const std::string& name);

  // Spanning tree. These create the topology and the port as needed; "" unmaps a VLAN.
  void setPortState(const std::string& name, PortState state, const std::string& topo = "Mst0");
  /// Records `state` for `name` while the ring holds the VLANs that `write` has written again, so
  /// that the state waits for them; then lets the ring go, with no turn run since.
  void setPortStateBehind(const std::function<void()>& write, const std::string& name,
                          PortState state);
  void mapVlan(int vlan, const std::string& topo);
  PortState publishedState(const std::string& name, const std::string& topo = "Mst0") const;

  // LAGs. The port is configured into the LAG; if `bundled`, the chips list it as a member too.
  void joinLag(const std::string& port, const std::string& lag, bool bundled = true);
  void leaveLag(const std::string& port);
  void setForwardingModel(const std::string& port, Interface::ForwardingModel model);

  // Ports with a role. A mux VLAN of 0 ends a virtual cable.
  void setMirrorKey(const std::string& port, bool present, const std::string& key = "MirrorDest-a");
  void setVirtualCable(const std::string& port, int muxVlan);

  // The port map. Changes reach the agent with `raisePortMapVersion`.
  void placePort(const std::string& name, int fap, int fapPort);
  void unmapPort(const std::string& name);
  void raisePortMapVersion();

  // What comes out.
  ChipView chips() { return ChipView(box); }
  std::vector<int> publishedFaps(int vlan) const;
  /// The flush requests since the last call, as "10/Ethernet1", "10/*" or "*/Ethernet1".
  Names takeFlushes();

  TempFolder folder;
  Sim::Database db;
  Sim::Box box;

 private:
  class FlushLog;

  Sim::Database& describe(const Layout& layout);
  void unbundle(const std::string& port);

  const Mox::Ptr<FlushLog> flushLog_;
};

}  // namespace Support
