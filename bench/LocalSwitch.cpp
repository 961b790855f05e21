/*
 * Runs the agent inside this process and drives it by editing the state database. The constructor
 * describes the chips and ports, sets each port forwarding in each topology, and starts the agent.
 * Later changes edit `db_` and then call `settle`, which turns the event loop until the box is
 * idle and records the longest slice of backlog work. `members_` lists the interfaces that
 * `addVlans` enrols, so `bundleFirstPorts` and `sparePort` have to come before it.
 */
#include "LocalSwitch.h"

#include "agent/KelpTopoAgent.h"
#include "agentsm/AgentSm.h"
#include "backlog/LagCodef.h"
#include "backlog/TopoCodef.h"
#include "backlog/VlanCodef.h"

namespace Bench {
namespace {

using namespace Hardware::Kelp;
using Bridging::VlanId;
using Bridging::Topology::PortState;

Fabra::IntfId intfOf(int port) { return Fabra::IntfId(portName(port)); }
Fabra::IntfId theLag() { return Fabra::IntfId("Port-Channel1"); }
std::string topoName(int topology) { return Mox::join({"Mst", topology}); }

/// How long each backlog processor has worked so far.
std::array<Mox::Seconds, 3> timesUsed(const Sim::Box& box) {
  const auto* sm = dynamic_cast<Hardware::KelpTopo::KelpTopoAgent&>(*box.agent()).agentSm();
  // Without a state machine all times are zero, so the turn that creates one is charged with all
  // the time it has used.
  if (!sm) return {};
  return {sm->vlanCodef()->timeUsed(), sm->topoCodef()->timeUsed(), sm->lagCodef()->timeUsed()};
}

}  // namespace

// `describe` runs while `box_` is being initialised, so it may use `scale_` and `db_`, which are
// declared earlier, but not `members_`, which is declared later.
LocalSwitch::LocalSwitch(const Scale& scale, int topologies)
    : scale_(scale), topologies_(topologies), box_(folder_.path(), describe()) {
  // Set before `restart` starts the agent, so that its log goes into the temporary folder.
  Blinklog::defaultDirectoryIs(folder_.path());
  for (int port = 1; port <= scale.ports(); ++port) members_.push_back(intfOf(port));
  for (int topology = 0; topology < topologies; ++topology) {
    const auto config = db_.topologyConfig.topoConfigIs(topoName(topology));
    for (const auto member : members_)
      config->topoPortConfigIs(member)->stateIs(PortState::forwarding);
  }
  restart();
}

// This body runs before the fields are destroyed, so the agent stops and the log closes while
// `folder_` still exists.
LocalSwitch::~LocalSwitch() {
  box_.stopAgent();
  Blinklog::close();
}

Sim::Database& LocalSwitch::describe() {
  Status& status = db_.kelpStatus;
  status.fixedSystemIs(true);
  status.oldestFapInSystemIs(FapType::jericho);
  status.maxFapsInSystemIs(static_cast<U16>(scale_.faps));
  for (int fap = 0; fap < scale_.faps; ++fap)
    db_.addFap(FapId(fap), Mox::join({"Fap", fap}), FapType::jericho);
  for (int port = 1; port <= scale_.ports(); ++port) {
    // With two chips the last port, 255, is port 127 of chip 1, and port 128 is port 0 of that
    // chip.
    status.portMapIs(SystemPhyPortId(port),
                     {FapId(port / Scale::portsPerFap), FapPortId(port % Scale::portsPerFap)});
    status.intfNameIs(SystemPhyPortId(port), intfOf(port));
  }
  // Declared valid only once the map is complete.
  status.portMapValidIs(true);
  status.portMapVersionNumberIs(1);
  return db_;
}

void LocalSwitch::settle() {
  while (!box_.idle()) {
    // Sampled around each single turn, so the difference is one turn's work per processor, not a
    // sum over turns. If a restarted agent's counters begin again lower, the negative difference
    // can't raise the maximum.
    const auto before = timesUsed(box_);
    Mox::activityManager().runTurn();
    const auto after = timesUsed(box_);
    for (size_t i = 0; i < after.size(); ++i)
      longestSlice_ = std::max(longestSlice_, after[i] - before[i]);
    MOX_ASSERT(Mox::handlerErrors().count == 0);
  }
}

void LocalSwitch::bundleFirstPorts() {
  db_.topologyConfig.topoConfigIs(topoName(0))
      ->topoPortConfigIs(theLag())
      ->stateIs(PortState::forwarding);
  // From here on the port-channel stands in for its two ports, which the loop below takes out of
  // `members_`.
  members_.push_back(theLag());
  for (const int port : {1, 2}) {
    sparePort(port);
    lagMemberIs(port, true);
  }
}

// Changes only the list for later VLANs; the port keeps its topology state.
void LocalSwitch::sparePort(int port) { std::erase(members_, intfOf(port)); }

void LocalSwitch::addVlans() {
  for (int number = 1; number <= scale_.vlans; ++number) {
    const VlanId vlan(number);
    // With 64 topologies VLAN 64 goes to Mst0 and VLAN 65 to Mst1; with one, all go to Mst0.
    db_.topologyConfig.vidToTopoMapIs(
        vlan, db_.topologyConfig.topoConfig(topoName(number % topologies_)));
    // Filled before it is added to the database, so it arrives there with all its members. The
    // single `settle` after the loop makes the agent take all VLANs as one piece of work.
    const auto config = Mox::make<Bridging::VlanConfig>(vlan);
    for (const auto member : members_) config->intfIs(member, true);
    db_.bridgingConfig.vlanConfigAdd(vlan, config);
  }
  settle();
}

void LocalSwitch::blockedIs(int port, bool blocked) {
  for (const auto& topology : db_.topologyConfig.topoConfigIterator()) {
    // Relies on the constructor having configured this port in each topology.
    topology.value->topoPortConfig(intfOf(port))
        ->stateIs(blocked ? PortState::discarding : PortState::forwarding);
  }
  settle();
}

void LocalSwitch::memberIs(int vlan, int port, bool member) {
  // The VLAN must already have been added, since the result is used unchecked.
  Bridging::VlanConfig* const config = db_.bridgingConfig.vlanConfig(VlanId(vlan));
  if (member) {
    config->intfIs(intfOf(port), true);
  } else {
    config->intfDel(intfOf(port));
  }
  settle();
}

// Membership is recorded both in the configuration and as a member id in the status. Both change
// before `settle`, so the agent never runs a turn between them. The port number doubles as the id.
void LocalSwitch::lagMemberIs(int port, bool member) {
  db_.lagConfig.phyIntfIs(intfOf(port))
      ->lagIs(member ? Mox::make<Interface::EthLagIntfConfig>(theLag()) : nullptr);
  db_.kelpStatus.lagStatusIs(theLag())->memberIdIs(
      intfOf(port), member ? LagMemberId(port) : LagMemberId::null());
  settle();
}

void LocalSwitch::mirrorDestinationIs(int port, bool destination) {
  if (destination) {
    db_.ethIntfStatus.intfStatusIs(intfOf(port))->forwardingModelInputsIs("MirrorDest", true);
  } else {
    // Drops the port's whole status entry, not just the mirror mark.
    db_.ethIntfStatus.intfStatusDel(intfOf(port));
  }
  settle();
}

void LocalSwitch::restart() {
  // `db_` is left alone, so the new agent finds the same configuration as the old one.
  box_.stopAgent();
  box_.startAgent();
  settle();
}

bool LocalSwitch::chipsHold(int vlan, int port, Sim::Table table) {
  // Splits the port as `describe` does: port 130 is looked up as port 2 on chip 1.
  const Sim::Ports ports = box_.board().chips().ports(port / Scale::portsPerFap, table, vlan);
  return std::count(ports.begin(), ports.end(), port % Scale::portsPerFap) != 0;
}

U64 LocalSwitch::vlanWrites() {
  U64 writes = 0;
  for (const auto table : {Sim::Table::ihpVlan, Sim::Table::egqVsi, Sim::Table::epniTx}) {
    writes += box_.board().chips().counters(table).writes;
  }
  return writes;
}

}  // namespace Bench
