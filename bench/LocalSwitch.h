// A switch in this process, driven through the state database. It starts with the agent running and
// no VLAN. Each change returns when the agent is idle, and `chipsHold` tells what came of it.
#pragma once

#include "Scale.h"
#include "box/Box.h"
#include "support/TempFolder.h"

namespace Bench {

class LocalSwitch {
 public:
  /// The VLANs are spread evenly over `topologies`.
  explicit LocalSwitch(const Scale& scale, int topologies = 1);
  ~LocalSwitch();

  /// Before the VLANs are added: puts a port-channel of Ethernet1 and Ethernet2 in their place.
  void bundleFirstPorts();
  /// Before the VLANs are added: keeps a port out of them.
  void sparePort(int port);

  void addVlans();
  /// In every topology.
  void blockedIs(int port, bool blocked);
  void memberIs(int vlan, int port, bool member);
  void lagMemberIs(int port, bool member);
  void mirrorDestinationIs(int port, bool destination);
  void restart();

  bool chipsHold(int vlan, int port, Sim::Table table = Sim::Table::ihpVlan);
  U64 vlanWrites();
  /// The longest run of any of the main client's backlog processors so far.
  Mox::Seconds longestSlice() const { return longestSlice_; }

 private:
  Sim::Database& describe();
  void settle();

  const Scale scale_;
  const int topologies_;
  const Support::TempFolder folder_;
  Sim::Database db_;
  Sim::Box box_;
  std::vector<Fabra::IntfId> members_;
  Mox::Seconds longestSlice_ = 0;
};

}  // namespace Bench
