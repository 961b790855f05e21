// What the agent publishes in the state database, as plain values.
#pragma once

#include <map>
#include <optional>
#include <set>

#include "system/simulation/Scene.h"

namespace Simulation {

struct Translations {
  struct Native {
    Bridging::VlanIdOrNone native;
    Bridging::VlanIdOrNone mapped;

    bool operator==(const Native&) const = default;
  };

  static Translations of(const Bridging::VlanXlateStatus& status);

  /// From the tag to the VLAN, and from the VLAN to the tag.
  std::map<VlanId, Bridging::VlanIdOrNone> ingress;
  std::map<VlanId, Bridging::VlanIdOrNone> egress;
  std::optional<Native> ingressNative;
  std::optional<Native> egressNative;

  bool operator==(const Translations&) const = default;
};

/// The tag that a native mapping programs, if any.
std::optional<VlanId> tagOf(const std::optional<Translations::Native>& mapping);

struct Published {
  static Published in(const Sim::Database& db);
  /// Makes the database hold this and nothing else. No agent may be running.
  void restore(Sim::Database& db) const;
  /// A line for each entry, to tell two of these apart.
  std::set<std::string> lines() const;

  std::map<Mox::Name, std::map<IntfId, Bridging::Topology::PortState>> portStates;
  std::map<VlanId, std::set<U32>> faps;
  std::map<IntfId, Translations> translations;

  bool operator==(const Published&) const = default;
};

}  // namespace Simulation
