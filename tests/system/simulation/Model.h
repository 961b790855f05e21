// What the chips and the published state must be, from the present inputs alone. It has no memory,
// uses plain sets, and shares no code with the agent. Only which port-channels have a LAG map id
// comes from the agent: when more have members than there are ids, that depends on the order in
// which they asked.
#pragma once

#include "system/simulation/Published.h"

namespace Simulation {

/// A port of a chip that the agent programs.
struct Place {
  U32 fap;
  U32 port;

  auto operator<=>(const Place&) const = default;
};
using Places = std::set<Place>;

/// What a port map says about the ports that the agent programs.
struct PortMap {
  static PortMap in(const Sim::Database& db, const Scene& scene);

  /// Where the interface has its bit. System port id 0 means none, so the first place has none.
  std::optional<Place> bitOf(IntfId intf) const;

  std::map<IntfId, Place> places;
  /// By system port.
  std::map<U32, Place> nameless;
  Places recirculation;

  bool operator==(const PortMap&) const = default;
};

/// The three tables' entries for one VLAN id.
struct VlanEntries {
  Places ingress;
  Places egress;
  /// Without the ports that are tagged for their role.
  Places tagged;
  /// The tagged members that are also mirror destinations, or virtual cables on this VLAN: they are
  /// in neither entry above, and learn nothing in the VLAN.
  Places heldOut;
  /// What translations and subinterfaces admit and send on terms of their own, in which the
  /// topology of this id has no say.
  Places ingressOnOwnTerms;
  Places egressOnOwnTerms;
};

/// A mirror destination, or a virtual cable on a VLAN.
bool hasRole(const Sim::Database& db, IntfId port);

class Model {
 public:
  /// `portMap` is the one in force, which the database may since have left behind.
  Model(const Sim::Database& db, PortMap portMap, std::set<IntfId> lagsWithoutId);

  /// The port-channels that a port in the port map is an active member of.
  std::set<IntfId> lagsInUse() const;
  /// A port, in the port map or not, is active in it.
  bool hasMember(IntfId lag) const;

  PortMap portMap;
  /// Whose members carry none of its VLANs.
  std::set<IntfId> lagsWithoutId;
  /// The ids that a VLAN, a translation or a subinterface uses.
  std::map<VlanId, VlanEntries> vlans;
  /// Mirror destinations and recirculation ports: tagged under every VLAN id.
  Places alwaysTagged;
  std::map<VlanId, Places> virtualCables;
  Places stpBlocked;

  /// A configured VLAN that is on no FAP has an empty mask here.
  Published published;

  /// The ports and LAGs under whose names each VLAN learns addresses.
  std::map<VlanId, std::set<IntfId>> learners;

  /// The ports that the interface forwards for, or not: itself if it stands alone, and a
  /// port-channel's active members.
  Places actingFor(IntfId intf) const;
  /// Those of the interfaces that the id's topology lists as not forwarding.
  Places blocked(VlanId id) const;
  /// The LAG that the port is an active member of; else the port itself.
  IntfId actingInterface(IntfId port) const;
  /// The id's topology lists the interface itself, whatever acts for it, as not forwarding.
  bool listsAsNotForwarding(VlanId id, IntfId intf) const;

  // What the histories reach.
  /// A topology lists an active member of a port-channel of a VLAN, in a state of its own.
  bool listsMemberApart() const;
  /// A VLAN holds a port out.
  bool holdsOutAPort() const;

 private:
  bool forwards(VlanId vlan, IntfId intf) const;
  /// Whether the VLAN's topology lists the interface that acts for the port as not forwarding.
  bool listsAsBlocked(VlanId vlan, IntfId port) const;
  bool carries(VlanId vlan, IntfId port) const;

  void addVlan(const Bridging::VlanConfig& config);
  void addSubinterfaces();
  void addTranslations(IntfId intf, Translations input);
  void programTranslations(IntfId port, Place place, const Translations& input);
  void addRoles();
  void holdOut(VlanId vlan, VlanEntries& entries);
  void addSpanningTree();

  const Sim::Database& db_;
};

}  // namespace Simulation
