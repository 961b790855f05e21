#include "system/simulation/FlushCheck.h"

#include "system/simulation/Journal.h"

namespace Simulation {

using namespace Hardware::KelpMact;

namespace {

/// The driver begins no batch of requests with so many outstanding: one interface's, or one
/// VLAN-wide request.
constexpr U32 driverLimit = 50;
/// One short of that limit, and then the five VLANs of one port.
constexpr U32 outstandingLimit = 54;

bool learns(const Model& model, VlanId vlan, IntfId intf) {
  const auto entry = model.learners.find(vlan);
  return entry != model.learners.end() && entry->second.contains(intf);
}

/// The VLANs into which some port translates the tag.
std::set<VlanId> targetsOf(const Sim::Database& db, VlanId tag) {
  std::set<VlanId> targets;
  for (const auto& [intf, status] : db.vlanMappingStatus.vlanXlateStatusIterator()) {
    const Bridging::VlanIdOrNone target = status->hwIngressVlanXlate(tag);
    if (target) targets.emplace(target.value());
  }
  return targets;
}

bool covers(const HostFlushKey& key, const std::pair<VlanId, IntfId>& member) {
  return (!key.vlan || key.vlan.value() == member.first.value()) &&
         (!key.intf || key.intf == member.second);
}

}  // namespace

class FlushCheck::MoxRequests final : public Mox::Reactor<const HostFlushRequestDir, FlushCheck> {
  using Reactor::Reactor;
  void onFlushRequest(const HostFlushKey& key) override { owner().handleRequest(key); }
};

FlushCheck::FlushCheck(const Scene& scene, const Sim::Database& db, const Sim::Chips& chips)
    : scene_(scene), db_(db), chips_(chips) {
  requestsIs(&db.flushRequests);
}

void FlushCheck::handleRequest(const HostFlushKey& key) {
  if (!requests()->flushRequestHas(key)) {
    outstanding_.erase(key);
    return;
  }
  const U32 outstanding = requests()->flushRequests();
  const U32 before = outstanding - (outstanding_.insert(key).second ? 1 : 0);
  // The VLANs of one interface go out together, and then the driver looks again.
  const bool sameBatch = lastWritten_ && lastWritten_->vlan && lastWritten_->intf && key.vlan &&
                         key.intf && lastWritten_->intf == key.intf;
  lastWritten_ = key;
  if (!stopping_) {
    mostOutstanding_ = std::max(mostOutstanding_, outstanding);
    if (!sameBatch && before >= driverLimit && !batchPastLimit_) batchPastLimit_ = before;
  }
  cover(key);
}

void FlushCheck::cover(const HostFlushKey& key) {
  std::erase_if(owed_, [&](const auto& owed) { return covers(key, owed.first); });
  for (auto& [member, standing] : members_) {
    if (!covers(key, member)) continue;
    // A LAG leaves its VLANs as the agent releases its id, which no input shows.
    const IntfId intf = member.second;
    const bool idGone = intf.isPortChannel() && agent_ && !agent_->mapIdOf(intf);
    if (standing == Standing::leaving || idGone) standing = Standing::flushed;
    if (standing == Standing::programmed && !onChips(member)) standing = Standing::flushedWhileOut;
  }
}

void FlushCheck::observe(const Model& model, const std::optional<Insides>& agent) {
  if (batchPastLimit_)
    fail("a batch of flush requests began with ", *batchPastLimit_, " outstanding");
  if (mostOutstanding_ > outstandingLimit)
    fail(mostOutstanding_, " flush requests are outstanding");
  // The driver's run has ended with the turn.
  lastWritten_.reset();
  agent_ = agent;
  if (agent) stopping_ = false;
  if (agent) followIdentities(model, *agent);
  memberless_.clear();
  for (const IntfId intf : scene_.interfaces) {
    Places& places = actingFor_[intf] = model.actingFor(intf);
    if (!intf.isPortChannel()) continue;
    // The chips carry a port-channel where the agent has applied its members, which may lag behind.
    const std::set<IntfId> applied = agent ? agent->appliedMembersOf(intf) : std::set<IntfId>{};
    for (const IntfId port : applied) {
      if (const std::optional<Place> place = model.portMap.bitOf(port)) places.insert(*place);
    }
    if (applied.empty() && !model.hasMember(intf)) memberless_.insert(intf);
  }
  for (auto& [member, standing] : members_) {
    if (standing == Standing::programmed && !carries(model, member)) standing = Standing::leaving;
    // Back on the chips, it learns again.
    if (standing == Standing::flushedWhileOut) {
      if (!carries(model, member)) {
        standing = Standing::flushed;
      } else if (isBack(member)) {
        standing = Standing::programmed;
      }
    }
  }
  if (!agent) return;

  for (const VlanId vlan : scene_.vlans) {
    if (agent->atRest(vlan, targetsOf(db_, vlan))) settle(vlan, model);
  }
}

void FlushCheck::followIdentities(const Model& model, const Insides& agent) {
  if (portMap_ != model.portMap) {
    for (const IntfId port : scene_.ports) {
      const std::optional<Place> place = model.portMap.bitOf(port);
      if (!place || (restarting_ && place != portMap_.bitOf(port))) forget(port);
    }
    portMap_ = model.portMap;
  }
  for (const IntfId lag : scene_.lags) {
    const std::optional<U32> id = agent.mapIdOf(lag);
    const std::optional<U32> before = std::exchange(mapIds_[lag], id);
    if (id == before) continue;
    if (before && !id) {
      formerIds_[lag] = *before;
      idsGivenUpAtStart_ += restarting_;
      idsReleasedWhileWaiting_ += !restarting_ && agent.waitingLags() != 0;
      continue;
    }
    formerIds_.erase(lag);
  }
  // Until its flushes have been written, an id that its VLANs' records hold still names it.
  for (const auto& [lag, id] : formerIds_) {
    if (agent.mapIdOf(lag) || agent.namesFormerLag(lag)) continue;
    const auto left = [&](const auto& entry) { return entry.first.second == lag; };
    const auto leaving = [&](const auto& entry) {
      return left(entry) && entry.second == Standing::leaving;
    };
    if (std::ranges::any_of(owed_, left) || std::ranges::any_of(members_, leaving)) {
      fail("no LAG map id names ", lag, ", which is owed a flush");
    }
  }
  restarting_ = false;
}

void FlushCheck::forget(IntfId intf) {
  std::erase_if(members_, [&](const auto& entry) { return entry.first.second == intf; });
  for (auto& [member, named] : owed_) {
    if (member.second == intf) named = false;
  }
}

bool FlushCheck::carries(const Model& model, const Member& member) {
  const auto& [vlan, intf] = member;
  return learns(model, vlan, intf) && (!intf.isPortChannel() || mapIds_[intf]);
}

bool FlushCheck::onChips(const Member& member) const {
  const auto& [vlan, intf] = member;
  const auto acting = actingFor_.find(intf);
  // Where none of its ports has a place, the chips can't tell.
  if (acting == actingFor_.end() || acting->second.empty()) return !memberless_.contains(intf);
  return std::ranges::any_of(acting->second, [&](const Place& place) {
    return chips_.anyCoreHas(place.fap, Sim::Table::ihpVlan, vlan.value(), place.port) ||
           chips_.anyCoreHas(place.fap, Sim::Table::egqVsi, vlan.value(), place.port);
  });
}

bool FlushCheck::isBack(const Member& member) const {
  if (!onChips(member)) return false;
  const auto& [vlan, intf] = member;
  const auto acting = actingFor_.find(intf);
  if (acting != actingFor_.end() && !acting->second.empty()) return true;
  // The chips can't tell: the agent's records say whether it carries the VLAN again.
  return agent_ && agent_->recordsLag(vlan, intf);
}

/// The VLAN is programmed as the model has it, so those that are missing from it have really left.
void FlushCheck::settle(VlanId vlan, const Model& model) {
  for (const IntfId intf : scene_.interfaces) {
    if (carries(model, {vlan, intf})) {
      Standing& standing = members_[{vlan, intf}];
      if (standing != Standing::flushedWhileOut || isBack({vlan, intf})) {
        standing = Standing::programmed;
      }
    } else if (const auto gone = members_.extract({vlan, intf})) {
      const bool flushed =
          gone.mapped() == Standing::flushed || gone.mapped() == Standing::flushedWhileOut;
      if (!flushed) owed_[gone.key()] = true;
    }
  }
}

void FlushCheck::agentStops(const Insides& agent, bool crashes) {
  agent_.reset();
  restarting_ = true;
  stopping_ = !crashes;
  if (!crashes) return;
  // Those are leaving again, and settle once the next agent has programmed their VLAN.
  for (const HostFlushKey& key : agent.takeCondensedFlushes()) {
    std::erase_if(owed_, [&](const auto& owed) {
      if (!covers(key, owed.first)) return false;
      if (owed.second) members_.try_emplace(owed.first, Standing::leaving);
      return true;
    });
  }
}

void FlushCheck::checkNothingOwed(const Insides& agent) const {
  if (agent.hasCondensedFlushes()) fail("the idle agent holds flushes back");
  if (owed_.empty()) return;
  const auto& [vlan, intf] = owed_.begin()->first;
  fail(intf, " left VLAN ", vlan, " and was never flushed");
}

}  // namespace Simulation
