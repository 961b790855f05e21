// The mix of steps, and those about VLANs, spanning tree, LAGs and ports with a role.
#include "system/simulation/Inputs.h"

namespace Simulation {

using namespace Bridging::Topology;

// Nothing here goes through the drawn steps, so the agent finds a filled switch at its first
// start. The LAGs of the scene become switch ports without members, which come later through the
// LAG steps. Only the ports in idTakers are put into their LAGs at once.
Inputs::Inputs(const Scene& scene, Sim::Database& db, Random& random, Journal& journal,
               Swarm& swarm)
    : scene_(scene), db_(db), random_(random), journal_(journal) {
  chooseSteps(swarm);
  // System port ids count from 1, so the bound is inclusive: four ports in the scene get the ids 1
  // to 4.
  for (U32 port = 1; port <= scene.ports.size(); ++port) {
    movePort(Hardware::Kelp::SystemPhyPortId(port));
  }
  raiseVersion();
  validatePortMap();
  for (const Mox::Name& name : scene.topologies) addTopology(name);
  for (const IntfId lag : scene.lags) db.bridgingConfig.switchIntfConfigIs(lag);
  for (const auto& [port, lag] : scene.idTakers) {
    db.bridgingConfig.switchIntfConfigIs(lag);
    db.lagConfig.phyIntfIs(port)->lagIs(Mox::make<Interface::EthLagIntfConfig>(lag));
  }
  for (const VlanId vlan : scene.vlans) {
    // A crowded scene starts with all its VLANs. Otherwise about a third are left out, neither
    // inserted nor mapped, until changeVlan, changeMember or changeVlanMapping draws them.
    if (!scene.crowded && random.oneIn(3)) continue;
    addVlan(vlan);
    mapVlan(vlan);
  }
}

/// Every seed has a mix of its own. In one mix for all, the steps that set everything straight,
/// like a new port map, would soon wipe out what the others have got wrong.
void Inputs::chooseSteps(Swarm& swarm) {
  using enum Leaning;
  // Step has no parameters, which picks the right overload of names like changeMember and
  // changePortState. A step that needs an argument must get a wrapper without one, as
  // changeVlanMapping does for mapVlan.
  const std::tuple<Step, U32, Groups> usualWeights[] = {
      {&Inputs::changeVlan, 2, {}},
      {&Inputs::changeMember, 6, {}},
      {&Inputs::changeTopology, 1, {lagsUnderSpanningTree}},
      {&Inputs::changePortState, 6, {lagsUnderSpanningTree}},
      {&Inputs::askForFlush, 1, {}},
      {&Inputs::changeVlanMapping, 2, {}},
      {&Inputs::changeLagMember, 4, {lagsUnderSpanningTree, lagsAcrossRestarts, lagsWaitingForIds}},
      {&Inputs::changeLagMembersUnderStates, 3, {lagsUnderSpanningTree}},
      {&Inputs::changeLagStatus, 2, {lagsAcrossRestarts}},
      {&Inputs::changeLagSwitching, 1, {lagsWaitingForIds}},
      {&Inputs::changeForwardingModel, 2, {lagsUnderSpanningTree, lagsWaitingForIds}},
      {&Inputs::changeEthStatus, 1, {rolesUnderPortMaps}},
      {&Inputs::changeMirrorKey, 1, {rolesUnderPortMaps}},
      {&Inputs::changeVirtualCable, 2, {rolesUnderPortMaps}},
      {&Inputs::changeTranslatingInterface, 1, {}},
      {&Inputs::changeTranslation, 3, {}},
      {&Inputs::changeNativeMapping, 2, {}},
      {&Inputs::changeSubinterface, 3, {}},
      {&Inputs::changePortMap, 2, {rolesUnderPortMaps}},
      {&Inputs::takeLagOffChips, 1, {}},
      {&Inputs::changeRecircPort, 1, {}},
      {&Inputs::changePortMapValidity, 1, {}},
  };
  // So that the mix is never empty.
  steps_.add(&Inputs::changeMember, 8);
  for (const auto& [step, weight, groups] : usualWeights) {
    // The weights above are only a starting point: the swarm decides from the weight and the
    // groups what this seed gets. changeMember comes in here a second time, on top of its fixed 8.
    steps_.add(step, swarm.weight(weight, groups));
  }
}

Bridging::VlanIdOrNone Inputs::anyVlanOrNone() {
  if (random_.oneIn(4)) return {};
  return random_.pick(scene_.vlans);
}

PortState Inputs::anyPortState() {
  using enum PortState;
  // Repeating a state is its weight: of nine entries five are forwarding, two learning, and one
  // each disabled and discarding.
  return random_.pick({disabled, discarding, learning, learning, forwarding, forwarding, forwarding,
                       forwarding, forwarding});
}

Interface::ForwardingModel Inputs::anyForwardingModel() {
  using enum Interface::ForwardingModel;
  // Bridged stands twice among seven, so a port gets a model other than bridged in five draws of
  // seven.
  return random_.pick({unknown, bridged, bridged, routed, unbridged, standalone, reserved});
}

// A missing VLAN is inserted. One that exists is replaced in a quarter of the cases and deleted in
// the rest.
void Inputs::changeVlan() {
  const VlanId vlan = random_.pick(scene_.vlans);
  // A new object may take the place of the entry.
  if (!db_.bridgingConfig.vlanConfigHas(vlan) || random_.oneIn(4)) return addVlan(vlan);
  journal_.note("delete VLAN ", vlan);
  // The VLAN's entry in vidToTopoMap stays, so a VLAN inserted later under the same id may meet a
  // mapping from before.
  db_.bridgingConfig.vlanConfigDel(vlan);
}

void Inputs::addVlan(VlanId vlan) {
  // The object is filled before it goes into the database. When it replaces a VLAN, nothing is
  // taken over from the old one: its members are drawn afresh, and their notes come before that of
  // the insertion.
  const auto config = Mox::make<Bridging::VlanConfig>(vlan);
  for (const IntfId intf : scene_.interfaces) {
    if (random_.oneIn(2)) changeMember(*config, intf, true);
  }
  journal_.note("insert VLAN ", vlan);
  db_.bridgingConfig.vlanConfigAdd(vlan, config);
}

void Inputs::changeMember() {
  const VlanId vlan = random_.pick(scene_.vlans);
  const IntfId intf = random_.pick(scene_.interfaces);
  // This has to be asked before vlanConfigIs, which creates a missing entry; afterwards the
  // journal couldn't tell a new VLAN from an old one.
  if (!db_.bridgingConfig.vlanConfigHas(vlan)) journal_.note("create VLAN ", vlan);
  const auto config = db_.bridgingConfig.vlanConfigIs(vlan);
  // An interface outside the VLAN joins it. A member leaves in two cases of three, and otherwise
  // is set again with a newly drawn tagging, so that tagging also changes without a departure.
  changeMember(*config, intf, !config->intfHas(intf) || random_.oneIn(3));
}

void Inputs::changeManyMembers() {
  // Drawn once for the whole step, so that steps differ in size: 1 inverts every membership of
  // every VLAN there is, while 4 inverts about a quarter of them.
  const U32 rarity = random_.between(1, 4);
  for (const auto& vlan : db_.bridgingConfig.vlanConfigIterator()) {
    for (const IntfId intf : scene_.interfaces) {
      if (random_.oneIn(rarity)) changeMember(*vlan.value, intf, !vlan.value->intfHas(intf));
    }
  }
}

// Tagging is drawn only for an interface that is to be a member. Callers decide about joining or
// leaving, and may pass a VLAN that isn't in the database yet.
void Inputs::changeMember(Bridging::VlanConfig& vlan, IntfId intf, bool member) {
  if (member) {
    const bool tagged = random_.oneIn(2);
    journal_.note("VLAN ", vlan.vlanId(), ": ", intf, tagged ? " tagged" : " untagged");
    vlan.intfIs(intf, tagged);
  } else {
    journal_.note("VLAN ", vlan.vlanId(), ": ", intf, " leaves");
    vlan.intfDel(intf);
  }
}

void Inputs::changeTopology() {
  const Mox::Name name = random_.pick(scene_.topologies);
  if (!db_.topologyConfig.topoConfigHas(name) || random_.oneIn(2)) return addTopology(name);
  journal_.note("delete ", name);
  // Only the topology goes. The VLANs mapped to it keep their entries in vidToTopoMap, and
  // addTopology doesn't touch these either when it puts another object in its place.
  db_.topologyConfig.topoConfigDel(name);
}

void Inputs::addTopology(const Mox::Name& name) {
  const auto topology = Mox::make<TopoConfig>(name);
  Mox::String8 states;
  for (const IntfId intf : scene_.interfaces) {
    // One interface in six gets no entry at all, which is different from having one that is
    // disabled.
    if (random_.oneIn(6)) continue;
    // Forwarding comes up in about 78% of the cases: half of them outright, and five ninths of the
    // other half by anyPortState. Without this lean, few VLANs would carry much traffic.
    const PortState state = random_.oneIn(2) ? PortState::forwarding : anyPortState();
    topology->topoPortConfigIs(intf)->stateIs(state);
    states += Mox::join({" ", intf.shortName(), " ", state});
  }
  journal_.note("insert ", name, ":", states);
  db_.topologyConfig.topoConfigAdd(name, topology);
}

void Inputs::changePortState() {
  const Mox::Name name = random_.pick(scene_.topologies);
  const IntfId intf = random_.pick(scene_.interfaces);
  const PortState state = anyPortState();
  TopoConfig* const topology = db_.topologyConfig.topoConfig(name);
  if (!topology) {
    journal_.note("create ", name);
    // The topology starts empty: the interface and state drawn above go unused in this case.
    db_.topologyConfig.topoConfigIs(name);
  } else if (random_.oneIn(8)) {
    journal_.note(name, ": ", intf, " leaves");
    topology->topoPortConfigDel(intf);
  } else if (random_.oneIn(6)) {
    journal_.note(name, ": insert ", intf, " as ", state);
    const auto port = Mox::make<TopoPortConfig>(intf);
    port->stateIs(state);
    // Only the state is set in the new object. The flush count that askForFlush may have raised in
    // the old one isn't carried over.
    topology->topoPortConfigAdd(intf, port);
  } else {
    changePortState(*topology, intf, state);
  }
}

// A request needs a port entry to stand in. Where the topology or the port is missing,
// changePortState runs instead with draws of its own, so that the step isn't wasted.
void Inputs::askForFlush() {
  TopoConfig* const topology = db_.topologyConfig.topoConfig(random_.pick(scene_.topologies));
  const IntfId intf = random_.pick(scene_.interfaces);
  TopoPortConfig* const port = topology ? topology->topoPortConfig(intf) : nullptr;
  if (!port) return changePortState();
  journal_.note(topology->name(), ": flush ", intf);
  // A flush is asked for by a change of the count, not by a flag, so a second request differs from
  // the first even if nobody has reset anything.
  port->fdbFlushIs(port->fdbFlush() + 1);
}

void Inputs::mapVlan(VlanId vlan) {
  if (random_.oneIn(6)) {
    journal_.note("VLAN ", vlan, " has no topology");
    db_.topologyConfig.vidToTopoMapDel(vlan);
    return;
  }
  const Mox::Name name = random_.pick(scene_.topologies);
  journal_.note("VLAN ", vlan, " goes to ", name);
  Mox::Ptr<TopoConfig> topology = db_.topologyConfig.topoConfig(name);
  // If no topology of this name is in topoConfig, the VLAN is mapped to an object of its own that
  // stands nowhere else. A topology inserted later under the name is a different object, and its
  // states don't reach this one.
  db_.topologyConfig.vidToTopoMapIs(vlan, topology ? topology : Mox::make<TopoConfig>(name));
}

// A sixth of these steps change several ports at once. Of the others, a quarter go to a port from
// idTakers if the scene has some, and the rest change one ordinary port.
void Inputs::changeLagMember() {
  if (random_.oneIn(6)) return changeLagMembers();
  if (!scene_.idTakers.empty() && random_.oneIn(4)) return changeIdTaker();
  const IntfId port = random_.pick(scene_.ports);
  if (random_.oneIn(3)) {
    journal_.note("delete the LAG entry of ", port);
    lagStatusDue_.insert(port);
    db_.lagConfig.phyIntfDel(port);
    return;
  }
  Mox::Ptr<Interface::EthLagIntfConfig> lag;
  // When the draw fails, lag stays null, and the port keeps an entry that names no LAG. That is a
  // second way to be in none, besides the deleted entry above.
  if (!random_.oneIn(4)) lag = Mox::make<Interface::EthLagIntfConfig>(random_.pick(scene_.lags));
  journal_.note(port, " is configured into ", lag ? lag->intfId().stringValue() : "no LAG");
  lagStatusDue_.insert(port);
  if (random_.oneIn(2)) {
    if (db_.lagConfig.phyIntfHas(port)) journal_.note("in a new entry");
    const auto entry = Mox::make<Lag::EthPhyIntfLagConfig>(port);
    entry->lagIs(lag);
    db_.lagConfig.phyIntfAdd(port, entry);
  } else {
    db_.lagConfig.phyIntfIs(port)->lagIs(lag);
  }
}

/// Several ports at once, so that the agent meets them in an order of its own. Most members of a
/// port-channel go, and often a port outside the port map that holds an id; or, where there are
/// few members, some join, and the ports outside the port map all come back, so that those who
/// join may have to wait for an id.
void Inputs::changeLagMembers() {
  const IntfId lag = random_.pick(scene_.lags);
  std::vector<IntfId> members;
  for (const IntfId port : scene_.ports) {
    const Lag::EthPhyIntfLagConfig* const entry = db_.lagConfig.phyIntf(port);
    if (entry && entry->lagId() == lag) members.push_back(port);
  }
  // With fewer than two members there is little to take away, so three times in four ports join
  // instead. Otherwise the step goes on, and with no members at all it can only remove a port of
  // idTakers.
  if (members.size() < 2 && !random_.oneIn(4)) return joinLag(lag);

  for (const IntfId port : members) {
    if (random_.oneIn(4)) continue;
    lagStatusDue_.insert(port);
    if (random_.oneIn(2)) {
      journal_.note("delete the LAG entry of ", port);
      db_.lagConfig.phyIntfDel(port);
    } else {
      journal_.note(port, " is configured into no LAG");
      db_.lagConfig.phyIntfIs(port)->lagIs(nullptr);
    }
  }
  std::vector<IntfId> takers;
  for (const auto& [port, itsLag] : scene_.idTakers) {
    // Only ports that still have an entry qualify, so unmappedMembersLeft below counts real
    // departures.
    if (db_.lagConfig.phyIntfHas(port)) takers.push_back(port);
  }
  if (takers.empty() || random_.oneIn(3)) return;
  const IntfId taker = random_.pick(takers);
  ++unmappedMembersLeft;
  journal_.note("delete the LAG entry of ", taker);
  db_.lagConfig.phyIntfDel(taker);
}

/// With states of the same ports and port-channels in one topology, before the agent has had a turn
/// to process the change: a state that it hears of then, it must hold back, as the VLANs carry the
/// ports as before.
void Inputs::changeLagMembersUnderStates() {
  const auto lagOf = [&](IntfId port) {
    const Lag::EthPhyIntfLagConfig* const entry = db_.lagConfig.phyIntf(port);
    return entry ? entry->lagId() : IntfId();
  };
  std::map<IntfId, IntfId> before;
  // changeLagMembers doesn't say what it changed, so the LAGs are compared before and after. A
  // port that is configured into the LAG it was in already thus drops out.
  for (const IntfId port : scene_.ports) before[port] = lagOf(port);
  changeLagMembers();
  std::set<IntfId> ports;
  std::set<IntfId> lags;
  for (const auto& [port, formerLag] : before) {
    const IntfId lag = lagOf(port);
    if (lag == formerLag) continue;
    ports.insert(port);
    for (const IntfId intf : {formerLag, lag}) {
      if (intf) lags.insert(intf);
    }
  }
  // Mostly the topology of a VLAN in which the chips carry the ports as before.
  Mox::Name name = random_.pick(scene_.topologies);
  // Later VLANs override earlier ones. With two that qualify, the second wins in 6 cases of 9, the
  // first in 2, and the topology drawn at random stays in 1.
  for (const auto& [id, vlan] : db_.bridgingConfig.vlanConfigIterator()) {
    const TopoConfig* const mapped = db_.topologyConfig.vidToTopoMap(id);
    const bool carries = std::ranges::any_of(lags, [&](IntfId lag) { return vlan->intfHas(lag); });
    if (mapped && carries && !random_.oneIn(3)) name = mapped->name();
  }
  TopoConfig* const topology = db_.topologyConfig.topoConfig(name);
  // The name may come from a mapping whose topology isn't in topoConfig. Then no states are set,
  // but the LAG changes made above remain.
  if (!topology) return;
  for (const IntfId port : ports) {
    // Learning is what a port may publish at once.
    if (!random_.oneIn(3)) {
      // Learning comes up in 11 cases of 18: half of them outright, and two ninths of the other
      // half by anyPortState.
      changePortState(*topology, port, random_.oneIn(2) ? PortState::learning : anyPortState());
    }
  }
  for (const IntfId lag : lags) {
    if (random_.oneIn(2)) changePortState(*topology, lag, anyPortState());
  }
}

void Inputs::changePortState(TopoConfig& topology, IntfId intf, PortState state) {
  journal_.note(topology.name(), ": ", intf, " ", state);
  topology.topoPortConfigIs(intf)->stateIs(state);
}

// Each port joins by a draw that ignores where it is now, so this may also pull ports out of other
// LAGs.
void Inputs::joinLag(IntfId lag) {
  for (const IntfId port : scene_.ports) {
    if (!random_.oneIn(2)) continue;
    journal_.note(port, " is configured into ", lag);
    lagStatusDue_.insert(port);
    db_.lagConfig.phyIntfIs(port)->lagIs(Mox::make<Interface::EthLagIntfConfig>(lag));
  }
  for (const auto& [port, itsLag] : scene_.idTakers) {
    // Ports of idTakers that are in already keep their entry as it is; only those that had left
    // come back.
    if (db_.lagConfig.phyIntfHas(port)) continue;
    journal_.note(port, " is configured into ", itsLag);
    db_.lagConfig.phyIntfIs(port)->lagIs(Mox::make<Interface::EthLagIntfConfig>(itsLag));
  }
}

// Takes the port out if it is in and puts it back if it is out. The scene must have such ports:
// changeLagMember checks that before it calls.
void Inputs::changeIdTaker() {
  const auto& [port, lag] = random_.pick(scene_.idTakers);
  if (db_.lagConfig.phyIntfHas(port)) {
    ++unmappedMembersLeft;
    journal_.note("delete the LAG entry of ", port);
    db_.lagConfig.phyIntfDel(port);
  } else {
    journal_.note(port, " is configured into ", lag);
    db_.lagConfig.phyIntfIs(port)->lagIs(Mox::make<Interface::EthLagIntfConfig>(lag));
  }
}

void Inputs::changeLagStatus() {
  using namespace Hardware::Kelp;
  const IntfId port = random_.pick(scene_.ports);
  const Lag::EthPhyIntfLagConfig* const entry = db_.lagConfig.phyIntf(port);
  // Three times in four the status is that of the LAG the port is configured into. Otherwise any
  // LAG may bundle it, so status and configuration can contradict each other.
  const bool itsOwn = entry && entry->lag() && !random_.oneIn(4);
  const IntfId lag = itsOwn ? entry->lagId() : random_.pick(scene_.lags);
  // Ids come from a range of two, so that several ports of a LAG readily get the same one.
  const LagMemberId id = random_.oneIn(5) ? LagMemberId::null() : LagMemberId(random_.below(2));
  const bool deletes = random_.oneIn(8);
  const bool replaces = !deletes && random_.oneIn(8);
  // Must come before the database changes: for a deleted or replaced status it reads the members
  // from the old object, which is gone afterwards. A deletion passes no port, as the one drawn
  // needn't be in that status.
  lagStatusChanges(lag, deletes ? IntfId() : port, deletes || replaces);
  if (deletes) {
    journal_.note("delete the status of ", lag);
    db_.kelpStatus.lagStatusDel(lag);
  } else if (replaces) {
    journal_.note("insert a status of ", lag, " with ", port, " as member ", id);
    // The new status knows this one port only, so all other members of the old one lose their ids
    // with it.
    const auto status = Mox::make<LagStatus>(lag);
    status->memberIdIs(port, id);
    db_.kelpStatus.lagStatusAdd(lag, status);
  } else if (random_.oneIn(4)) {
    journal_.note(lag, " unbundles ", port);
    db_.kelpStatus.lagStatusIs(lag)->memberIdDel(port);
  } else {
    journal_.note(lag, " bundles ", port, " as member ", id);
    db_.kelpStatus.lagStatusIs(lag)->memberIdIs(port, id);
  }
}

void Inputs::lagStatusChanges(IntfId lag, IntfId port, bool whole) {
  const auto changes = [&](IntfId member) {
    // erase returns 1 or 0, so a port is counted once for its LAG change, at the first status
    // change after the restart. A second status change finds it in neither set and adds nothing.
    restartsBeforeLagStatus += lagStatusDueAcrossRestart_.erase(member);
    lagStatusDue_.erase(member);
  };
  if (port) changes(port);
  const Hardware::Kelp::LagStatus* const status = db_.kelpStatus.lagStatus(lag);
  if (!whole || !status) return;
  for (const IntfId member : status->memberIdKeys()) {
    // The port itself has been dealt with above, whether or not the old status had it.
    if (member != port) changes(member);
  }
}

void Inputs::agentEnds() {
  // The ports are copied, not moved: they stay due until their status changes. As this is a set,
  // two restarts in a row still count a port once.
  lagStatusDueAcrossRestart_.insert(lagStatusDue_.begin(), lagStatusDue_.end());
}

// Only the switch port entry of the LAG comes or goes; its ports stay configured into it.
void Inputs::changeLagSwitching() {
  const IntfId lag = random_.pick(scene_.lags);
  if (random_.oneIn(3)) {
    journal_.note(lag, " is no switch port");
    db_.bridgingConfig.switchIntfConfigDel(lag);
  } else {
    journal_.note(lag, " is a switch port");
    db_.bridgingConfig.switchIntfConfigIs(lag);
  }
}

void Inputs::changeForwardingModel() {
  const IntfId port = random_.pick(scene_.ports);
  const Interface::ForwardingModel model = anyForwardingModel();
  journal_.note(port, " is ", model);
  // Changes the status in place, so mirror inputs that it holds stay, while changeEthStatus
  // inserts a new object without them.
  db_.ethIntfStatus.intfStatusIs(port)->forwardingModelIs(model);
}

void Inputs::changeEthStatus() {
  const IntfId port = random_.pick(scene_.ports);
  if (random_.oneIn(2)) {
    journal_.note("delete the status of ", port);
    db_.ethIntfStatus.intfStatusDel(port);
    return;
  }
  const auto status = Mox::make<Interface::EthIntfStatus>(port);
  status->forwardingModelIs(anyForwardingModel());
  const bool mirror = random_.oneIn(5);
  if (mirror) status->forwardingModelInputsIs("MirrorDest-a", true);
  journal_.note("insert a status of ", port, ": ", status->forwardingModel(),
                mirror ? ", MirrorDest-a" : "");
  db_.ethIntfStatus.intfStatusAdd(port, status);
}

void Inputs::changeMirrorKey() {
  const IntfId port = random_.pick(scene_.ports);
  const Mox::String8 key = random_.pick({"MirrorDest-a", "MirrorDest-b", "NoMirrorDest"});
  // Creates the status if there is none, so after changeEthStatus has deleted one, this step can
  // bring it back without a forwarding model having been set.
  const auto status = db_.ethIntfStatus.intfStatusIs(port);
  // Rarely, or most trunks would soon be held out of their VLANs for good.
  if (!status->forwardingModelInputsHas(key) && random_.oneIn(3)) {
    journal_.note(port, " gets ", key);
    // The value is drawn too: a key may be there with false, which the agent must tell from a key
    // that is missing.
    status->forwardingModelInputsIs(key, random_.oneIn(2));
  } else {
    journal_.note(port, " loses ", key);
    status->forwardingModelInputsDel(key);
  }
}

void Inputs::changeVirtualCable() {
  const IntfId port = random_.pick(scene_.ports);
  if (random_.oneIn(2)) {
    journal_.note(port, " is no virtual cable");
    db_.vcableStatus.defaultEveDel(port);
  } else {
    // May be none, so a port can have a virtual cable entry that names no VLAN.
    const Bridging::VlanIdOrNone mux = anyVlanOrNone();
    journal_.note(port, " is a virtual cable on VLAN ", mux);
    db_.vcableStatus.defaultEveIs(port, {.id = mux.value(), .intfId = port});
  }
}

}  // namespace Simulation
