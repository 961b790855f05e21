/*
 * Works out from the database alone which ports each VLAN should admit, send to and tag, and what
 * should be published, as a standard to hold the agent against. PortMap::in() first reduces the
 * port map to the places that count. The constructor then fills the shared `vlans`, `learners` and
 * `published` in steps, where later ones may take out what earlier ones put in. Nearly every step
 * asks actingInterface() whether a port stands for itself or its LAG, and bitOf() whether it has a
 * bit.
 */
#include "system/simulation/Model.h"

#include <algorithm>

namespace Simulation {
namespace {

using Bridging::Topology::PortState;

bool isMirrorDestination(const Interface::EthIntfStatus& status) {
  for (const Mox::String8& key : status.forwardingModelInputsKeys()) {
    if (key.starts_with("MirrorDest")) return true;
  }
  return false;
}

}  // namespace

// A virtual cable of id 0 is none.
bool hasRole(const Sim::Database& db, IntfId port) {
  const Interface::EthIntfStatus* const status = db.ethIntfStatus.intfStatus(port);
  return (status && isMirrorDestination(*status)) ||
         (db.vcableStatus.defaultEveHas(port) && db.vcableStatus.defaultEve(port).id != 0);
}

PortMap PortMap::in(const Sim::Database& db, const Scene& scene) {
  const Hardware::Kelp::Status& status = db.kelpStatus;
  PortMap map;
  for (const auto& [systemPort, where] : status.portMapIterator()) {
    const Place place{where.fapId.value(), where.fapPortId};
    // This must precede the lookup in `slots`, which the FAP's number indexes. With 40 ports per
    // FAP, port 40 is already out.
    if (place.fap >= scene.slots.size() || place.port >= scene.portsPerFap) continue;
    const FapType type = scene.slots[place.fap];
    if (type != FapType::arad && type != FapType::jericho) continue;

    // A port without a name can't be found by interface, so it is kept under its system port
    // number.
    const IntfId name = status.intfName(systemPort);
    (name ? map.places[name] : map.nameless[systemPort.value()]) = place;
    for (const auto& recirc : status.recircPortIterator()) {
      if (recirc.value == systemPort) map.recirculation.insert(place);
    }
  }
  return map;
}

// Place 0/0 would be bit 0 and is treated as having none. Such a port remains in `places`, so code
// that goes through those must ask here before it enters a place anywhere.
std::optional<Place> PortMap::bitOf(IntfId intf) const {
  const auto entry = places.find(intf);
  if (entry == places.end() || entry->second == Place{0, 0}) return std::nullopt;
  return entry->second;
}

// In the body, `portMap` would mean the parameter, which has been moved from. The steps are
// methods and therefore see the member.
Model::Model(const Sim::Database& db, PortMap portMap, std::set<IntfId> lagsWithoutId)
    : portMap(std::move(portMap)), lagsWithoutId(std::move(lagsWithoutId)), db_(db) {
  for (const auto& vlan : db.bridgingConfig.vlanConfigIterator()) addVlan(*vlan.value);
  addSubinterfaces();
  // After those two, because a blocked tag takes its port out whoever has put it in.
  for (const auto& [intf, status] : db.vlanMappingStatus.vlanXlateStatusIterator()) {
    addTranslations(intf, Translations::of(*status));
  }
  addRoles();
  addSpanningTree();
}

// An active LAG member acts for its LAG. A port whose status is missing or whose model is unknown
// counts as active; only the standalone and reserved models make it act for itself.
IntfId Model::actingInterface(IntfId port) const {
  using enum Interface::ForwardingModel;
  const Lag::EthPhyIntfLagConfig* const entry = db_.lagConfig.phyIntf(port);
  if (!entry || !entry->lag()) return port;
  const Interface::EthIntfStatus* const status = db_.ethIntfStatus.intfStatus(port);
  const auto model = status ? status->forwardingModel() : unknown;
  return model == standalone || model == reserved ? port : entry->lag()->intfId();
}

// Goes by mapped ports, even one at 0/0, whereas hasMember() also counts members that have no
// place at all.
std::set<IntfId> Model::lagsInUse() const {
  std::set<IntfId> lags;
  for (const auto& entry : portMap.places) {
    if (const IntfId actor = actingInterface(entry.first); actor != entry.first) lags.insert(actor);
  }
  return lags;
}

bool Model::hasMember(IntfId lag) const {
  for (const IntfId port : db_.lagConfig.phyIntfKeys()) {
    if (actingInterface(port) == lag) return true;
  }
  return false;
}

// For a port that stands alone this is its own place, for a LAG those of its active members, and
// for an active member itself nothing.
Places Model::actingFor(IntfId intf) const {
  Places places;
  for (const auto& [port, place] : portMap.places) {
    if (actingInterface(port) == intf && portMap.bitOf(port)) places.insert(place);
  }
  return places;
}

// Holds only what the topology lists in another state than forwarding. A port that it doesn't list
// is missing here, although forwards() is false for it as well.
Places Model::blocked(VlanId id) const {
  const auto* const named = db_.topologyConfig.vidToTopoMap(id);
  const auto* const topology = named ? db_.topologyConfig.topoConfig(named->name()) : nullptr;
  Places places;
  if (!topology) return places;
  for (const auto& [intf, port] : topology->topoPortConfigIterator()) {
    if (port->state() == PortState::forwarding) continue;
    places.merge(actingFor(intf));
  }
  return places;
}

// Looks for an active member whose own entry in the topology disagrees with its LAG's, in a VLAN
// that has the LAG. A LAG that isn't listed counts as not forwarding.
bool Model::listsMemberApart() const {
  for (const auto& [vlan, config] : db_.bridgingConfig.vlanConfigIterator()) {
    const auto* const named = db_.topologyConfig.vidToTopoMap(vlan);
    const auto* const topology = named ? db_.topologyConfig.topoConfig(named->name()) : nullptr;
    if (!topology) continue;
    for (const auto& [port, place] : portMap.places) {
      const IntfId lag = actingInterface(port);
      if (lag == port || !config->intfHas(lag) || !topology->topoPortConfigHas(port)) continue;
      if (forwards(vlan, port) != forwards(vlan, lag)) return true;
    }
  }
  return false;
}

bool Model::holdsOutAPort() const {
  return std::ranges::any_of(vlans, [](const auto& vlan) { return !vlan.second.heldOut.empty(); });
}

bool Model::forwards(VlanId vlan, IntfId intf) const {
  const auto* const named = db_.topologyConfig.vidToTopoMap(vlan);
  const auto* const topology = named ? db_.topologyConfig.topoConfig(named->name()) : nullptr;
  const auto* const port = topology ? topology->topoPortConfig(intf) : nullptr;
  return port && port->state() == PortState::forwarding;
}

// Not the opposite of forwards(): both are false if the VLAN has no topology or the topology
// doesn't list the interface.
bool Model::listsAsNotForwarding(VlanId id, IntfId intf) const {
  const auto* const named = db_.topologyConfig.vidToTopoMap(id);
  const auto* const topology = named ? db_.topologyConfig.topoConfig(named->name()) : nullptr;
  const auto* const entry = topology ? topology->topoPortConfig(intf) : nullptr;
  return entry && entry->state() != PortState::forwarding;
}

bool Model::listsAsBlocked(VlanId vlan, IntfId port) const {
  return listsAsNotForwarding(vlan, actingInterface(port));
}

bool Model::carries(VlanId vlan, IntfId port) const {
  const Bridging::VlanConfig* const config = db_.bridgingConfig.vlanConfig(vlan);
  const IntfId actor = actingInterface(port);
  // A LAG that has no map id carries nothing for its members, whatever the configuration says.
  if (lagsWithoutId.contains(actor)) return false;
  // What the topology may still list for an active LAG member itself doesn't count.
  return config && config->intfHas(actor) && forwards(vlan, actor);
}

void Model::addVlan(const Bridging::VlanConfig& config) {
  const VlanId vlan = config.vlanId();
  VlanEntries& entries = vlans[vlan];
  std::set<U32>& faps = published.faps[vlan];
  for (const auto& [port, place] : portMap.places) {
    const IntfId actor = actingInterface(port);
    // Comes before the test for a bit and asks nothing of spanning tree, so a blocked port or one
    // at 0/0 still brings its FAP in.
    if (config.intfHas(actor)) faps.insert(place.fap);
    if (!portMap.bitOf(port)) continue;

    // A port that is listed while its LAG isn't is no member, but keeps its own tag flag.
    if (config.intf(config.intfHas(actor) ? actor : port)) entries.tagged.insert(place);
    if (!carries(vlan, port)) continue;
    entries.ingress.insert(place);
    entries.egress.insert(place);
  }
  for (const IntfId intf : config.intfKeys()) {
    // A port must have a bit and act for itself to learn, while a port-channel qualifies even if
    // none of its members has a place.
    const bool standsAlone = portMap.bitOf(intf) && actingInterface(intf) == intf;
    if ((standsAlone || intf.isPortChannel()) && forwards(vlan, intf)) learners[vlan].insert(intf);
  }
}

void Model::addSubinterfaces() {
  for (const auto& [intf, status] : db_.subIntfStatus.intfStatusIterator()) {
    const Interface::SubIntfConfig* const config = db_.subIntfConfig.intfConfig(intf);
    const Bridging::SwitchIntfConfig* const internal = db_.bridgingConfig.switchIntfConfig(intf);
    const std::optional<Place> place = portMap.bitOf(intf.parent());
    // A subinterface counts only when complete: state 1, a tag, an internal VLAN and a parent with
    // a bit.
    if (status->state() != 1 || !config || !config->vlanTag()) continue;
    if (!internal || !internal->vlan() || !place) continue;

    const VlanId tag(config->vlanTag().value());
    // With tag 10 and internal VLAN 20, the parent is put into the ingress and tagged sets of 10
    // and the egress set of 20. Neither VLAN's topology is asked, which the sets on own terms
    // record.
    vlans[tag].ingress.insert(*place);
    vlans[tag].ingressOnOwnTerms.insert(*place);
    vlans[tag].tagged.insert(*place);
    VlanEntries& internalVlan = vlans[VlanId(internal->vlan().value())];
    internalVlan.egress.insert(*place);
    internalVlan.egressOnOwnTerms.insert(*place);
  }
}

// Takes a copy, because what is left of it after the edits is what gets published. Egress entries
// without a value go first, as programTranslations() reads each value untested.
void Model::addTranslations(IntfId intf, Translations input) {
  std::erase_if(input.egress, [](const auto& entry) { return !entry.second; });
  if (const std::optional<Place> place = portMap.bitOf(intf)) {
    programTranslations(intf, *place, input);
  } else if (!intf.isPortChannel()) {
    // A port-channel's are accepted without any bit. A port's are not published without one.
    input.ingress.clear();
    input.egress.clear();
    if (tagOf(input.ingressNative)) input.ingressNative = Translations::Native{};
    if (tagOf(input.egressNative)) input.egressNative = Translations::Native{};
  }
  published.translations[intf] = std::move(input);
}

void Model::programTranslations(IntfId port, Place place, const Translations& input) {
  const std::optional<VlanId> native = tagOf(input.ingressNative);
  // A translated tag is admitted as the VLAN carries the port, whatever the tag's own topology.
  for (const auto& [tag, vlan] : input.ingress) {
    // A native mapping of the tag overrides its translation.
    if (native == tag) continue;
    // If tag 10 becomes VLAN 20, the port first leaves entry 10, even if VLAN 10 or a subinterface
    // had put it there, and returns only if VLAN 20 carries it.
    VlanEntries& entries = vlans[tag];
    entries.ingress.erase(place);
    entries.ingressOnOwnTerms.erase(place);
    if (!carries(VlanId(vlan.value()), port)) continue;
    entries.ingress.insert(place);
    entries.ingressOnOwnTerms.insert(place);
  }
  // The flag belongs to the tag's entry: VLAN 20 sent with tag 10 marks the port in entry 10.
  for (const auto& [vlan, tag] : input.egress) vlans[VlanId(tag.value())].tagged.insert(place);
  // A native mapping depends on no VLAN, but gives way to spanning tree in the tag's topology.
  if (native && !listsAsBlocked(*native, port)) vlans[*native].ingress.insert(place);
  if (const auto tag = tagOf(input.egressNative)) vlans[*tag].tagged.insert(place);
}

// Runs after all that fills the ingress and tagged sets, because a port is held out only where it
// is in both. A mirror destination is held out of any such VLAN, a virtual cable only of the VLAN
// with the cable's id.
void Model::addRoles() {
  Places mirrors;
  for (const auto& [port, status] : db_.ethIntfStatus.intfStatusIterator()) {
    const std::optional<Place> place = portMap.bitOf(port);
    if (place && isMirrorDestination(*status)) mirrors.insert(*place);
  }
  for (const auto& [port, cable] : db_.vcableStatus.defaultEveIterator()) {
    const std::optional<Place> place = portMap.bitOf(port);
    if (place && cable.id != 0) virtualCables[VlanId(cable.id)].insert(*place);
  }
  alwaysTagged = portMap.recirculation;
  alwaysTagged.insert(mirrors.begin(), mirrors.end());

  for (auto& [id, entries] : vlans) {
    const Places& cables = virtualCables[id];
    for (const Place place : entries.ingress) {
      if (!entries.tagged.contains(place)) continue;
      if (mirrors.contains(place) || cables.contains(place)) entries.heldOut.insert(place);
    }
    // Done after the loop, since it erases from the set that the loop walks through.
    if (!entries.heldOut.empty()) holdOut(id, entries);
  }
}

/// Such a port is left out alone, whether it carried the VLAN before or not; a port-channel learns
/// in the VLAN for as long as one of its ports is left in.
void Model::holdOut(VlanId vlan, VlanEntries& entries) {
  for (const Place place : entries.heldOut) {
    entries.ingress.erase(place);
    entries.egress.erase(place);
  }
  const auto learnersHere = learners.find(vlan);
  if (learnersHere == learners.end()) return;
  std::erase_if(learnersHere->second, [&](IntfId intf) {
    // A port is a learner only if addVlan() found a bit for it, so there is one to dereference.
    const Places ports = intf.isPortChannel() ? actingFor(intf) : Places{*portMap.bitOf(intf)};
    // An empty set is included in any other, so without the first test a port-channel with no
    // places would stop learning. If one of two members is held out, the port-channel still
    // learns.
    return !ports.empty() && std::ranges::includes(entries.heldOut, ports);
  });
}

void Model::addSpanningTree() {
  for (const auto& [name, topology] : db_.topologyConfig.topoConfigIterator()) {
    auto& states = published.portStates[name];
    for (const auto& [intf, port] : topology->topoPortConfigIterator())
      states[intf] = port->state();
  }
  // The chips' own tables block only a port that acts for a LAG which hasn't bundled it.
  for (const auto& [port, place] : portMap.places) {
    const IntfId lag = actingInterface(port);
    if (lag == port || !portMap.bitOf(port)) continue;
    const Hardware::Kelp::LagStatus* const status = db_.kelpStatus.lagStatus(lag);
    // An entry with a null member id doesn't count as bundled, nor does a LAG that has no status.
    const bool bundled = status && status->memberIdHas(port) && !status->memberId(port).isNull();
    if (!bundled) stpBlocked.insert(place);
  }
}

}  // namespace Simulation
