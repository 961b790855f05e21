// What a seed plays with: a box, and so few names and numbers that changes keep colliding.
#pragma once

#include "box/Database.h"
#include "system/simulation/Random.h"

namespace Simulation {

using Bridging::VlanId;
using Fabra::IntfId;
using Hardware::Kelp::FapType;

struct Scene {
  explicit Scene(Random& random);

  /// Gives an empty database the box.
  Sim::Database& describe(Sim::Database& db) const;
  Mox::String8 stringValue() const;

  bool fixed = true;
  /// `unknown` is an empty slot.
  std::vector<FapType> slots;
  /// The width of a FAP's share of the system port ids.
  U32 portsPerFap = 0;
  /// Has enough ports and VLANs to fill the MAC-table agent's directory.
  bool crowded = false;
  /// Port-channels that take up nearly all LAG map ids, or more, each with a port of its own that
  /// is in no port map. Those that ask after them may find none.
  std::vector<std::pair<IntfId, IntfId>> idTakers;

  std::vector<IntfId> ports;
  std::vector<IntfId> lags;
  /// The ports and the LAGs.
  std::vector<IntfId> interfaces;
  /// They serve as VLANs, tags, internal VLANs and mux VLANs alike.
  std::vector<VlanId> vlans;
  std::vector<Mox::Name> topologies;
};

}  // namespace Simulation
