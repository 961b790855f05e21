// The little that the checks must ask of a started agent, because no output shows it.
#pragma once

#include "box/Box.h"

namespace Hardware::KelpTopo {
class KelpTopoAgent;
}

namespace Simulation {

class Insides {
 public:
  /// None unless the box's agent has passed its start-up gate.
  static std::optional<Insides> of(const Sim::Box& box);

  /// Fails if a request, a marker, a dirty topology or a key of a backlog is left.
  void checkNothingLeft() const;
  /// The main client has done all that it means to do for the VLAN, and no other client's request
  /// of it is still on its way. `targets` are the VLANs into which some port translates the VLAN's
  /// id as a tag: the id admits the port as they carry it, which the translation client learns only
  /// once the main client has programmed them.
  bool atRest(Bridging::VlanId vlan, const std::set<Bridging::VlanId>& targets) const;
  /// A client whose requests a port's new state doesn't wait for has the port in an ingress or
  /// egress entry, as far as the writer knows, or has a request for the entry on its way.
  bool mayBeOthers(Bridging::VlanId id, U32 fap, U32 port, bool ingress) const;
  /// The same, of the subinterface client alone, in an ingress entry.
  bool mayBeSubinterfaces(Bridging::VlanId id, U32 fap, U32 port) const;
  std::optional<U32> mapIdOf(Fabra::IntfId lag) const;
  /// A free id still names the port-channel.
  bool namesFormerLag(Fabra::IntfId lag) const;
  /// The ports whose membership of the port-channel the agent has applied; until it processes a
  /// change, their VLANs carry them as before.
  std::set<Fabra::IntfId> appliedMembersOf(Fabra::IntfId lag) const;
  /// The port-channel whose membership of the port the agent has applied, or else the port.
  Fabra::IntfId appliedInterfaceOf(Fabra::IntfId port) const;
  /// The VLAN's records hold the port-channel's LAG map id, as they do once the agent has
  /// programmed the VLAN with it forwarding: it is then owed a flush as it leaves.
  bool recordsLag(Bridging::VlanId vlan, Fabra::IntfId lag) const;
  /// The free ids that may be handed out: those under which no flush is owed any more.
  U32 readyMapIds() const;
  U32 waitingLags() const;
  bool waits(Fabra::IntfId lag) const;

  bool hasCondensedFlushes() const;
  /// The flush driver waits for the MAC-table agent.
  bool flushesStalled() const;
  /// Only for an agent that is about to go.
  std::vector<Hardware::KelpMact::HostFlushKey> takeCondensedFlushes() const;

 private:
  explicit Insides(const Hardware::KelpTopo::KelpTopoAgent& agent) : agent_(&agent) {}

  const Hardware::KelpTopo::KelpTopoAgent* agent_;
};

}  // namespace Simulation
