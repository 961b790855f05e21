// The steps that change what the agent reads. Each goes straight into the state database, whether
// the agent is running or not, and keeps to what the platform may send: any order, entries that
// name what doesn't exist, objects filled before or after they are inserted, and objects replaced.
#pragma once

#include "system/simulation/Journal.h"
#include "system/simulation/Scene.h"
#include "system/simulation/Swarm.h"

namespace Simulation {

class Inputs {
 public:
  /// Fills the database with a switch that carries traffic, and draws the mix of its steps.
  Inputs(const Scene& scene, Sim::Database& db, Random& random, Journal& journal, Swarm& swarm);

  void change() { (this->*steps_.pick(random_))(); }
  void changeManyMembers();
  /// Ports join or leave a port-channel, and states of theirs change, before the agent has a turn.
  void changeLagMembersUnderStates();
  void validatePortMap();
  /// As the platform does when it starts again: no version has numbered its ports yet.
  void numberPortMapAfresh();
  void raiseVersion();

  /// A restart comes between a port's LAG input and its LAG status.
  void agentEnds();

  /// How often a port outside the port map has left its LAG.
  U64 unmappedMembersLeft = 0;
  /// How often a port's LAG status changed with a restart since its LAG input last did.
  U64 restartsBeforeLagStatus = 0;

 private:
  using Step = void (Inputs::*)();

  void chooseSteps(Swarm& swarm);

  // VLANs.
  void changeVlan();
  void addVlan(VlanId vlan);
  void changeMember();
  void changeMember(Bridging::VlanConfig& vlan, IntfId intf, bool member);

  // Spanning tree.
  void changeTopology();
  void addTopology(const Mox::Name& name);
  void changePortState();
  void changePortState(Bridging::Topology::TopoConfig& topology, IntfId intf,
                       Bridging::Topology::PortState state);
  void askForFlush();
  void changeVlanMapping() { mapVlan(random_.pick(scene_.vlans)); }
  void mapVlan(VlanId vlan);

  // LAGs.
  void changeLagMember();
  void changeLagMembers();
  void joinLag(IntfId lag);
  void changeIdTaker();
  void changeLagStatus();
  void changeLagSwitching();
  void changeForwardingModel();
  /// `port` if any, and if `whole`, all those that the status had.
  void lagStatusChanges(IntfId lag, IntfId port, bool whole);

  // Ports with a role.
  void changeEthStatus();
  void changeMirrorKey();
  void changeVirtualCable();

  // Translations and subinterfaces.
  void changeTranslatingInterface();
  void changeTranslation();
  void changeTranslation(Bridging::VlanXlateStatus& status);
  void changeNativeMapping();
  void changeNativeMapping(Bridging::VlanXlateStatus& status);
  void changeSubinterface();

  // The port map.
  void changePortMap();
  void changeRecircPort();
  void changePortMapValidity();
  void movePort(Hardware::Kelp::SystemPhyPortId port);
  void moveTo(Hardware::Kelp::SystemPhyPortId port, Hardware::Kelp::PortMap place);
  void takeLagOffChips();
  void placePort(Hardware::Kelp::SystemPhyPortId port,
                 std::optional<Hardware::Kelp::PortMap> place);
  Hardware::Kelp::SystemPhyPortId anySystemPort();

  Bridging::VlanIdOrNone anyVlanOrNone();
  Bridging::Topology::PortState anyPortState();
  Interface::ForwardingModel anyForwardingModel();

  const Scene& scene_;
  Sim::Database& db_;
  Random& random_;
  Journal& journal_;
  Mix<Step> steps_;
  /// The ports whose LAG input has changed since their LAG status last did, and those of them
  /// whose change the agent may have heard of before it ended.
  std::set<IntfId> lagStatusDue_;
  std::set<IntfId> lagStatusDueAcrossRestart_;
};

}  // namespace Simulation
