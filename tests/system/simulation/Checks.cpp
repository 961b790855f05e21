// When a run checks what.
#include "system/simulation/Run.h"

namespace Simulation {

using Bridging::Topology::PortState;

void Run::observe() {
  if (const std::string error = Support::takeHandlerError(); !error.empty()) {
    fail("a handler raised an error: ", error);
  }
  const std::optional<Insides> agent = Insides::of(box_);
  if (agent) followPortMap();
  if (agent) followMapIds(*agent);
  if (undisturbed_ && !disturbance_.empty()) fail("no input has changed, but ", disturbance_);
  disturbance_.clear();

  if (!model_) {
    model_.emplace(db_, portMap_, lagsWithoutId_);
    tallyNewModel();
  }
  flushCheck_->observe(*model_, agent);
  checkNewBlocks(agent);
  // Withheld flush reports hold nothing else up, so they excuse nothing else.
  if (agent && !checked_ && Mox::activityManager().idle() && box_.board().ringEmpty()) {
    checkIdleAgent(*agent);
  }
}

/// The map comes into force at start-up and with a new version, in both cases once it is valid.
void Run::followPortMap() {
  const U32 version = db_.kelpStatus.portMapVersionNumber();
  if (!db_.kelpStatus.portMapValid() || version == versionInForce_) return;
  versionInForce_ = version;
  PortMap next = PortMap::in(db_, scene_);
  checked_ = false;
  if (next == portMap_) return;
  tallyMovedRoles(next);
  portMap_ = std::move(next);
  model_.reset();
  undisturbed_ = false;
}

/// They change as the agent works, also when no input does.
void Run::followMapIds(const Insides& agent) {
  std::set<IntfId> without;
  std::set<IntfId> waiting;
  for (const IntfId lag : scene_.lags) {
    if (!agent.mapIdOf(lag)) without.insert(lag);
    if (agent.waits(lag)) waiting.insert(lag);
  }
  for (const IntfId lag : std::exchange(waitingLags_, std::move(waiting))) {
    tally_.waitersWithoutMembers += !waitingLags_.contains(lag) && without.contains(lag);
  }
  if (without == lagsWithoutId_) return;
  lagsWithoutId_ = std::move(without);
  model_.reset();
  checked_ = false;
}

void Run::handleChipChange(const Sim::Chips::Change& change) {
  if (!undisturbed_ || !disturbance_.empty()) return;
  disturbance_ = Mox::join({"FAP ", change.fap, ", ", change.table, " entry ", change.entry,
                            " went from ", testing::PrintToString(change.before), " to ",
                            testing::PrintToString(change.after)});
}

void Run::checkIdleAgent(const Insides& agent) {
  ++tally_.idleChecks;
  tally_.idleChecksWithMemberListedApart += model_->listsMemberApart();
  tallyHeldOutPorts();
  agent.checkNothingLeft();
  for (const IntfId lag : model_->lagsInUse()) {
    if (agent.mapIdOf(lag) || agent.readyMapIds() == 0) continue;
    fail(lag, " has members and no LAG map id, though ", agent.readyMapIds(), " are ready");
  }
  // And one that has none gives its id back, after a start as in a run, or its turn.
  for (const IntfId lag : scene_.lags) {
    if (versionInForce_ != 0 && agent.mapIdOf(lag) && !model_->hasMember(lag)) {
      fail(lag, " has a LAG map id, but no member");
    }
    if (agent.waits(lag) && !model_->hasMember(lag)) {
      fail(lag, " waits for a LAG map id, but has no member");
    }
  }
  tally_.idleChecksWithLagWaiting += agent.waitingLags() != 0;
  for (const U32 fap : box_.board().chips().faps()) {
    if (garbledUntil_.contains(fap)) continue;
    chipCheck_.check(fap, *model_);
    chipCheck_.checkBlocks(fap, *model_);
    unrepaired_.erase(fap);
  }
  checkPublished();
  if (box_.idle()) flushCheck_->checkNothingOwed(agent);
  if (verifies_) verify();
  agent.checkNothingLeft();
  checked_ = upToSpeed_ = true;
  undisturbed_ = garbledUntil_.empty();
}

void Run::tallyHeldOutPorts() {
  const bool holdsOut = model_->holdsOutAPort();
  tally_.idleChecksWithPortHeldOut += holdsOut;
  tally_.startsWithPortHeldOut += holdsOut && !upToSpeed_;
  for (const auto& [id, entries] : model_->vlans) {
    auto& [ingress, heldOut] = heldOutAtRest_[id];
    if (!heldOut.empty() && !entries.heldOut.empty()) {
      tally_.portsJoiningWhileOneIsHeldOut += std::ranges::count_if(
          entries.ingress, [&](Place place) { return !ingress.contains(place); });
    }
    tally_.portsLetBackIn += std::ranges::count_if(heldOut, [&](Place place) {
      return !entries.heldOut.contains(place) && entries.ingress.contains(place);
    });
    ingress = entries.ingress;
    heldOut = entries.heldOut;
  }
}

/// Against the last model: inputs change only between two models.
void Run::tallyNewModel() {
  for (const IntfId port : scene_.ports) {
    const IntfId actor = model_->actingInterface(port);
    const IntfId before = std::exchange(actorsModelled_[port], actor);
    if (!before || before == port || before == actor || !model_->portMap.bitOf(port)) continue;
    for (const VlanId vlan : db_.bridgingConfig.vlanConfigKeys()) {
      if (!model_->listsAsNotForwarding(vlan, port)) continue;
      ++tally_.blockedPortsLeavingLags;
      break;
    }
  }
}

void Run::tallyMovedRoles(const PortMap& next) {
  for (const IntfId port : scene_.ports) {
    if (portMap_.bitOf(port) != next.bitOf(port) && hasRole(db_, port)) ++tally_.rolePortsMoved;
  }
}

void Run::checkPublished() const {
  Published found = Published::in(db_);
  // For a VLAN that exists, no mask is as good as an empty one.
  for (const VlanId vlan : db_.bridgingConfig.vlanConfigKeys()) found.faps.try_emplace(vlan);
  if (found == model_->published) return;

  const std::set<std::string> wanted = model_->published.lines();
  const std::set<std::string> lines = found.lines();
  for (const std::string& line : wanted) {
    if (!lines.contains(line)) fail("not published: ", line);
  }
  for (const std::string& line : lines) {
    if (!wanted.contains(line)) fail("wrongly published: ", line);
  }
}

/// A port that is newly published as not forwarding has left the VLANs of its topology on the
/// chips by then; but where the present inputs want it again, or where it may be the doing of
/// another client.
void Run::checkNewBlocks(const std::optional<Insides>& agent) {
  auto states = Published::in(db_).portStates;
  for (const auto& [topology, ports] : agent ? states : decltype(states)()) {
    const auto before = published_.find(topology);
    for (const auto& [intf, state] : ports) {
      if (state == PortState::forwarding) continue;
      const bool existed = before != published_.end() && before->second.contains(intf);
      // A new entry starts out disabled, before anything is published in it.
      if (existed ? before->second.at(intf) == state : state == PortState()) continue;
      for (const auto& [id, entries] : model_->vlans) {
        const auto* const named = db_.topologyConfig.vidToTopoMap(id);
        if (named && named->name() == topology) checkNewBlock(*agent, intf, state, id, entries);
      }
      checkNewBlockOfTags(*agent, intf, state, topology);
    }
  }
  published_ = std::move(states);
  translationsSeen_.clear();
  for (const auto& [intf, input] : db_.vlanMappingStatus.vlanXlateStatusIterator()) {
    translationsSeen_[intf] = Translations::of(*input);
  }
}

/// The ports that the chips carry as the interface, as far as its state goes: those that act for it
/// by the inputs, and those that the agent has applied as acting for it. A change of LAG
/// membership leaves a port's VLANs as they were until the agent processes it: a port that has
/// left a port-channel is carried in the port-channel's VLANs meanwhile, and one that has joined
/// it in its own.
std::vector<std::pair<IntfId, Place>> Run::carriedAs(const Insides& agent, IntfId intf) const {
  std::vector<std::pair<IntfId, Place>> ports;
  for (const auto& [port, place] : model_->portMap.places) {
    if (!model_->portMap.bitOf(port)) continue;
    if (model_->actingInterface(port) != intf && agent.appliedInterfaceOf(port) != intf) continue;
    if (garbledUntil_.contains(place.fap) || unrepaired_.contains(place.fap)) continue;
    ports.emplace_back(port, place);
  }
  return ports;
}

void Run::checkNewBlock(const Insides& agent, IntfId intf, PortState state, VlanId id,
                        const VlanEntries& entries) {
  const Bridging::VlanConfig* const config = db_.bridgingConfig.vlanConfig(id);
  if (!config) return;
  for (const auto& [port, place] : carriedAs(agent, intf)) {
    // Where the interface isn't a member, what its ports carry doesn't follow from its state; but
    // a port that acts for it by the inputs is held back, in the VLANs of what the agent still
    // carries it as, until its change is processed.
    const IntfId applied = agent.appliedInterfaceOf(port);
    const bool acts = model_->actingInterface(port) == intf;
    if (!config->intfHas(intf) && !(acts && config->intfHas(applied))) continue;
    ++tally_.publishedBlocksChecked;
    for (const Sim::Table table : {Sim::Table::ihpVlan, Sim::Table::egqVsi}) {
      const bool ingress = table == Sim::Table::ihpVlan;
      if (!chipCheck_.holds(table, id, place)) continue;
      if ((ingress ? entries.ingress : entries.egress).contains(place)) continue;
      if (agent.mayBeOthers(id, place.fap, place.port, ingress)) continue;
      fail(intf, " is published as ", state, ", but FAP ", place.fap, " still has ", port, " in ",
           table, " entry ", id);
    }
  }
}

/// The tags that the interface's ports translate into the topology's VLANs, and those that their
/// native mappings program as VLANs of the topology, have left the chips by then too. A
/// translation takes its port out of the tag whoever has put it in; a native mapping only stops
/// admitting it itself. A translation that has come since the state was published may still be on
/// its way.
void Run::checkNewBlockOfTags(const Insides& agent, IntfId intf, PortState state,
                              const Mox::Name& topology) {
  const auto inTopology = [&](Bridging::VlanIdOrNone vlan) {
    const auto* const named =
        vlan ? db_.topologyConfig.vidToTopoMap(VlanId(vlan.value())) : nullptr;
    return named && named->name() == topology;
  };
  for (const auto& [port, place] : carriedAs(agent, intf)) {
    const Bridging::VlanXlateStatus* const input = db_.vlanMappingStatus.vlanXlateStatus(port);
    if (!input) continue;

    const Translations translations = Translations::of(*input);
    const auto seen = translationsSeen_.find(port);
    if (seen == translationsSeen_.end() || seen->second != translations) continue;
    const std::optional<VlanId> native = tagOf(translations.ingressNative);
    const auto check = [&](VlanId tag) {
      ++tally_.publishedTagsChecked;
      if (!chipCheck_.holds(Sim::Table::ihpVlan, tag, place)) return;
      const auto wanted = model_->vlans.find(tag);
      if (wanted != model_->vlans.end() && wanted->second.ingress.contains(place)) return;
      if (tag == native && agent.mayBeSubinterfaces(tag, place.fap, place.port)) return;
      fail(intf, " is published as ", state, " in ", topology, ", but FAP ", place.fap,
           " still admits tag ", tag, " at ", port);
    };
    for (const auto& [tag, vlan] : translations.ingress) {
      if (tag != native && inTopology(vlan)) check(tag);
    }
    if (native && inTopology(*native)) check(*native);
  }
}

/// A pass that disagrees stops the process.
void Run::verify() {
  box_.call("agentSm", "doVerify");
  box_.call("subIntfSm", "doVerify");
  box_.call("vlanMappingXactSm", "doVerify");
  if (!box_.board().ringEmpty()) fail("a verify pass has written to the chips");
}

}  // namespace Simulation
