/*
 * Drives the agent on simulated chips by writing to the state database, and reads back what the
 * chips then hold. The constructor describes the slots and ports in `db` before the box is built
 * on it. Helpers that change the configuration write there, and the agent takes it up once
 * `settle` or `runTurns` turns the loop. On the way back, bits in the chips' tables are looked up
 * in the present port map and become interface names. Flush requests are gathered by a reactor on
 * the database, whose list is emptied as a test reads it.
 */
#include "support/Switch.h"

#include <set>

#include "agent/KelpTopoAgent.h"
#include "agentsm/AgentSm.h"
#include "completion/CondensedFlushRequest.h"

namespace Support {
namespace {

using Hardware::Kelp::FapId;
using Hardware::Kelp::PortMap;
using Hardware::Kelp::SystemPhyPortId;
using Hardware::KelpMact::HostFlushKey;
using Hardware::KelpMact::HostFlushRequestDir;

constexpr int portsPerSlot = 4;

/// Names the ports that `portsOf(fap)` gives for each chip.
template <class PortsOf>
Names namesOf(Sim::Box& box, const PortsOf& portsOf) {
  const Hardware::Kelp::Status& status = box.database().kelpStatus;
  // Turns the port map round, from place to interface, because the chips' tables speak of a FAP
  // and a port on it.
  std::map<PortMap, Fabra::IntfId> occupants;
  for (const auto& [port, place] : status.portMapIterator())
    occupants[place] = status.intfName(port);

  std::set<Fabra::IntfId> known;
  Names strays;
  for (const U32 fap : box.board().chips().faps()) {
    for (const U32 port : portsOf(fap)) {
      const PortMap place{FapId(fap), port};
      // `operator[]` adds an empty id for a place that no port maps to. That id tests false, so
      // the bit counts as a stray.
      if (occupants[place]) {
        known.insert(occupants[place]);
      } else {
        strays.push_back(place.stringValue());
      }
    }
  }
  // The set has sorted the interfaces and dropped repeats. Strays come after them, in the order of
  // FAPs and bits.
  Names names;
  for (const Fabra::IntfId id : known) names.push_back(id.stringValue());
  names.insert(names.end(), strays.begin(), strays.end());
  return names;
}

Names namesIn(Sim::Box& box, Sim::Table table, int vlan) {
  return namesOf(box, [&](U32 fap) { return box.board().chips().ports(fap, table, vlan); });
}

// The number runs from the first digit to the next character that isn't one: Ethernet12 gives 12.
// A name without a digit throws, as `substr` is then asked to begin past the end.
SystemPhyPortId systemPortOf(const std::string& name) {
  return SystemPhyPortId(std::stoi(name.substr(name.find_first_of("0123456789"))));
}

// Writes three tables that must agree: system port to place, system port to interface, and
// interface back to system port. `unmapPort` takes the same three entries away.
void place(Hardware::Kelp::Status& status, const std::string& name, int fap, int fapPort) {
  const SystemPhyPortId port = systemPortOf(name);
  status.portMapIs(port, {FapId(fap), static_cast<U32>(fapPort)});
  status.intfNameIs(port, intf(name));
  status.systemPhyPortIdIs(intf(name), port);
}

}  // namespace

Names ChipView::members(int vlan) const {
  // A failed EXPECT_EQ doesn't leave the function, so after a mismatch the caller still gets the
  // ingress side.
  EXPECT_EQ(ingress(vlan), egress(vlan)) << "ingress and egress members of VLAN " << vlan;
  return ingress(vlan);
}

Names ChipView::ingress(int vlan) const { return namesIn(box_, Sim::Table::ihpVlan, vlan); }

Names ChipView::egress(int vlan) const { return namesIn(box_, Sim::Table::egqVsi, vlan); }

Names ChipView::tagged(int vlan) const { return namesIn(box_, Sim::Table::epniTx, vlan); }

Names ChipView::stpBlocked() const {
  const Sim::Chips& chips = box_.board().chips();
  Names blocked = namesOf(box_, [&](U32 fap) { return chips.ihpStpBlocked(fap); });
  EXPECT_EQ(blocked, namesOf(box_, [&](U32 fap) { return chips.epniStpBlocked(fap); }));
  return blocked;
}

U64 ChipView::vlanWrites() const {
  const Sim::Chips& chips = box_.board().chips();
  return chips.counters(Sim::Table::ihpVlan).writes + chips.counters(Sim::Table::egqVsi).writes +
         chips.counters(Sim::Table::epniTx).writes;
}

class Switch::FlushLog final : public Mox::Reactor<const HostFlushRequestDir, Mox::PtrInterface> {
 public:
  using Reactor::Reactor;

  void onFlushRequest(const HostFlushKey& key) override {
    // A key that the directory doesn't hold at this moment, as after its removal, isn't logged.
    if (!notifier()->flushRequestHas(key)) return;
    requests.push_back((key.vlan ? key.vlan.stringValue() : "*") + "/" +
                       (key.intf ? key.intf.stringValue() : "*"));
  }

  Names requests;
};

// `describe` runs while the members are still being made. This works because `folder` and `db` are
// declared before `box`, which thus gets a database that already lists its chips and ports.
Switch::Switch(const Layout& layout)
    : box(folder.path(), describe(layout)),
      flushLog_(Mox::make<FlushLog>(&db.flushRequests, nullptr)) {
  Blinklog::defaultDirectoryIs(folder.path());
}

// The agent stops before the log is closed. Members are destroyed after this body, so `folder`
// still exists during both.
Switch::~Switch() {
  stopAgent();
  Blinklog::close();
}

Sim::Database& Switch::describe(const Layout& layout) {
  Hardware::Kelp::Status& status = db.kelpStatus;
  status.fixedSystemIs(layout.fixed);
  // Starts at jericho and is lowered to the smallest type in a filled slot, which rests on the
  // order of the enumerators. `unknown` takes no part in the minimum.
  status.oldestFapInSystemIs(FapType::jericho);
  // Empty slots count too: mixedChassis gets 4, though it has three chips.
  status.maxFapsInSystemIs(static_cast<U16>(layout.slots.size()));
  for (int slot = 0; slot < std::ssize(layout.slots); ++slot) {
    const FapType type = layout.slots[slot];
    if (type != FapType::unknown) {
      db.addFap(FapId(slot), Mox::join({"Fap", slot}), type);
      status.oldestFapInSystemIs(std::min(type, status.oldestFapInSystem()));
    }
    // An empty slot gets its ports as well. Port 2 of slot 1 becomes Ethernet6, which is system
    // port 6 at port 2 of FAP 1.
    for (int port = 1; port <= portsPerSlot; ++port) {
      place(status, Mox::join({"Ethernet", slot * portsPerSlot + port}), slot, port);
    }
  }
  status.portMapValidIs(true);
  status.portMapVersionNumberIs(1);
  return db;
}

void Switch::settle() {
  if (!box.agent()) box.startAgent();
  constexpr int patience = 100'000;
  for (int turn = 0; !Mox::activityManager().idle(); ++turn) {
    // A fatal assertion only leaves `settle`; the test that called it is marked as failed but goes
    // on.
    ASSERT_LT(turn, patience) << "the agent doesn't come to rest";
    Mox::activityManager().runTurn();
  }
}

// Unlike `settle`, this doesn't ask whether the loop is idle, so a test can halt while the agent
// is still halfway through its work.
void Switch::runTurns(int turns) {
  if (!box.agent()) box.startAgent();
  for (; turns > 0; --turns) Mox::activityManager().runTurn();
}

// Needs a running agent, since `agent()` asserts one. The requests are taken out and dropped
// first, so the stop that follows finds none.
void Switch::crashAgent() {
  Hardware::KelpTopo::CondensedFlushRequest& condensed =
      *agent().agentSm()->condensedFlushRequest();
  while (!condensed.empty()) condensed.takeNext();
  stopAgent();
}

void Switch::restart() {
  stopAgent();
  settle();
}

void Switch::call(const std::string& object, const std::string& operation, const Names& arguments) {
  box.call(object, operation, arguments);
  settle();
}

Hardware::KelpTopo::KelpTopoAgent& Switch::agent() const {
  MOX_ASSERT(box.agent());
  return dynamic_cast<Hardware::KelpTopo::KelpTopoAgent&>(*box.agent());
}

void Switch::addVlan(int vlan, const std::vector<Member>& members, const std::string& topo) {
  // The mapping comes first, because `addMember` looks up the VLAN's topology to decide on a port
  // state. With an empty `topo` there is none, and no state is written.
  mapVlan(vlan, topo);
  db.bridgingConfig.vlanConfigIs(vlanId(vlan));
  for (const Member& member : members) addMember(vlan, member);
}

void Switch::removeVlan(int vlan) {
  db.bridgingConfig.vlanConfigDel(vlanId(vlan));
  mapVlan(vlan, "");
}

void Switch::addMember(int vlan, const Member& member) {
  const auto* topo = db.topologyConfig.topoConfigOf(vlanId(vlan));
  // Only a port that the topology doesn't list yet is made forwarding, so a state that the test
  // has set beforehand survives.
  if (topo && !topo->topoPortConfigHas(intf(member.name))) {
    setPortState(member.name, forwarding, topo->name());
  }
  db.bridgingConfig.switchIntfConfigIs(intf(member.name));
  db.bridgingConfig.vlanConfigIs(vlanId(vlan))->intfIs(intf(member.name), member.tagged);
}

void Switch::removeMember(int vlan, const std::string& name) {
  db.bridgingConfig.vlanConfigIs(vlanId(vlan))->intfDel(intf(name));
}

void Switch::setPortState(const std::string& name, PortState state, const std::string& topo) {
  db.topologyConfig.topoConfigIs(topo)->topoPortConfigIs(intf(name))->stateIs(state);
}

void Switch::setPortStateBehind(const std::function<void()>& write, const std::string& name,
                                PortState state) {
  holdRing();
  write();
  // Goes to Mst0, the default topology, whatever `write` has touched.
  setPortState(name, state);
  settle();
  releaseRing();
}

void Switch::mapVlan(int vlan, const std::string& topo) {
  db.topologyConfig.vidToTopoMapIs(vlanId(vlan),
                                   topo.empty() ? nullptr : db.topologyConfig.topoConfigIs(topo));
}

PortState Switch::publishedState(const std::string& name, const std::string& topo) const {
  const auto* status = db.topologyStatus.topoStatus(topo);
  // Either lookup may give null. The test then fails, and the caller gets `disabled`.
  const auto* port = status ? status->topoPortStatus(intf(name)) : nullptr;
  EXPECT_TRUE(port) << name << " has no status in " << topo;
  return port ? port->state() : disabled;
}

void Switch::joinLag(const std::string& port, const std::string& lag, bool bundled) {
  db.bridgingConfig.switchIntfConfigIs(intf(lag));
  db.lagConfig.phyIntfIs(intf(port))->lagIs(Mox::make<Interface::EthLagIntfConfig>(intf(lag)));
  // A port that changes LAGs must leave the old one before it is listed in the new one. With
  // `bundled` false, this also ends an earlier membership. A bundled port gets member id 0.
  unbundle(port);
  if (!bundled) return;
  db.kelpStatus.lagStatusIs(intf(lag))->memberIdIs(intf(port), Hardware::Kelp::LagMemberId(0));
  db.ethLagIntfStatus.intfStatusIs(intf(lag))->memberIs(intf(port), true);
}

void Switch::leaveLag(const std::string& port) {
  db.lagConfig.phyIntfDel(intf(port));
  unbundle(port);
}

// The caller doesn't say which LAG the port was in, so it is deleted from each, in both tables.
void Switch::unbundle(const std::string& port) {
  for (const auto& lag : db.kelpStatus.lagStatusIterator()) lag.value->memberIdDel(intf(port));
  for (const auto& lag : db.ethLagIntfStatus.intfStatusIterator()) lag.value->memberDel(intf(port));
}

void Switch::setForwardingModel(const std::string& port, Interface::ForwardingModel model) {
  db.ethIntfStatus.intfStatusIs(intf(port))->forwardingModelIs(model);
}

void Switch::setMirrorKey(const std::string& port, bool present, const std::string& key) {
  const auto status = db.ethIntfStatus.intfStatusIs(intf(port));
  if (present) {
    status->forwardingModelInputsIs(key, true);
  } else {
    status->forwardingModelInputsDel(key);
  }
}

void Switch::setVirtualCable(const std::string& port, int muxVlan) {
  if (muxVlan != 0) {
    db.vcableStatus.defaultEveIs(intf(port), {static_cast<U16>(muxVlan), intf(port)});
  } else {
    db.vcableStatus.defaultEveDel(intf(port));
  }
}

void Switch::placePort(const std::string& name, int fap, int fapPort) {
  place(db.kelpStatus, name, fap, fapPort);
}

void Switch::unmapPort(const std::string& name) {
  db.kelpStatus.portMapDel(systemPortOf(name));
  db.kelpStatus.intfNameDel(systemPortOf(name));
  db.kelpStatus.systemPhyPortIdDel(intf(name));
}

// `describe` sets version 1, so the first call makes it 2.
void Switch::raisePortMapVersion() {
  db.kelpStatus.portMapVersionNumberIs(db.kelpStatus.portMapVersionNumber() + 1);
}

std::vector<int> Switch::publishedFaps(int vlan) const {
  std::vector<int> faps;
  for (const auto fap : db.vlanFapConfig.vlanFapMask(vlanId(vlan))) faps.push_back(fap.value());
  return faps;
}

// The exchange leaves an empty list behind, so a request is reported once.
Names Switch::takeFlushes() { return std::exchange(flushLog_->requests, {}); }

}  // namespace Support
