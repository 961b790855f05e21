/*
 * Looks into a running agent's state machines and its writer, so that checks can tell work still
 * under way from a wrong result. Insides::of() yields an object only once the main state machine
 * exists, and the other methods rely on that without testing again. Some compare the queues and
 * requests of the agent's clients, others read its records of LAG membership and LAG map ids. All
 * leave the agent as it is, except takeCondensedFlushes(), which empties a queue.
 */
#include "system/simulation/Insides.h"

#include "agent/KelpTopoAgent.h"
#include "agentsm/AgentSm.h"
#include "backlog/LagDirs.h"
#include "backlog/TopoDirs.h"
#include "completion/CondensedFlushRequest.h"
#include "completion/FlushSm.h"
#include "completion/TopoShadow.h"
#include "subintf/KelpTopoSubIntfSm.h"
#include "subintf/SubIntfVlanCodef.h"
#include "system/simulation/Journal.h"
#include "vlanmapping/VlanMappingCodef.h"
#include "vlanmapping/VlanMappingXactSm.h"
#include "writer/TopoSchanSm.h"

namespace Simulation {

using namespace Hardware::KelpTopo;

// The cast isn't checked, so the box must hold this kind of agent or none. The result keeps a bare
// pointer to it and mustn't be used after the agent has gone; take a new one after a restart.
std::optional<Insides> Insides::of(const Sim::Box& box) {
  const auto* const agent = static_cast<const KelpTopoAgent*>(box.agent());
  if (!agent || !agent->agentSm()) return std::nullopt;
  return Insides(*agent);
}

void Insides::checkNothingLeft() const {
  // Since fail() throws, only the first count that isn't 0 is reported, in the order of the calls
  // below.
  const auto none = [](U32 count, const auto&... what) {
    if (count != 0) fail("the idle agent has ", count, " ", what...);
  };
  const TopoSchanSm& writer = *agent_->topoSchanSm();
  for (const auto& [app, client] : writer.xactConfigAppDir()->xactConfigAppIterator()) {
    none(client->xactConfigs(), "requests of ", app);
  }
  for (const auto& [app, client] : writer.xactStatusAppDir()->xactStatusAppIterator()) {
    none(client->xactStatuss(), "completions for ", app);
  }
  none(writer.xactConfigDir()->xactConfigs(), "merged requests");
  none(writer.xactStatusDir()->xactStatuss(), "merged completions");
  none(writer.xactTopoStateConfigDir()->xactTopoStateConfigs(), "STP requests");
  none(writer.xactTopoStateStatusDir()->xactTopoStateStatuss(), "STP completions");
  none(writer.mirrorCmdRingEnqVersions(), "mirror withdrawals");
  none(writer.vCableCmdRingEnqVersions(), "virtual-cable withdrawals");

  const AgentSm& main = *agent_->agentSm();
  none(main.dirtyTopoDir()->topos(), "dirty topologies");
  none(main.topoBacklogDir()->topoBacklogs(), "queued topologies");
  none(main.vlanBacklogDir()->vlanBacklogs(), "queued VLANs");
  none(main.backlogForVlanMapping()->vlanBacklogs(), "VLANs queued for translation");
  none(main.lagBacklogDir()->lagBacklogs(), "queued LAG members");
  none(main.dirtyLagMembers(), "ports whose STP state is queued");
}

// Goes from the cheap and general to the particular: backlogs that hold up every VLAN, then the
// main client's work on this VLAN and the targets, then the other clients. If a port translates
// tag 10 into VLAN 20, atRest(10, {20}) stays false while 20 is queued, requested or still waiting
// for the translation client.
bool Insides::atRest(Bridging::VlanId vlan, const std::set<Bridging::VlanId>& targets) const {
  const AgentSm& main = *agent_->agentSm();
  // Any entry counts here, whichever VLANs it concerns, because neither backlog is asked about
  // this one.
  if (main.topoBacklogDir()->topoBacklogs() != 0 || main.lagBacklogDir()->lagBacklogs() != 0) {
    return false;
  }
  const auto done = [&](Bridging::VlanId id) {
    return !main.vlanBacklogDir()->vlanBacklogHas(id) && !main.xactConfigApp()->xactConfigHas(id);
  };
  if (!done(vlan)) return false;
  for (const Bridging::VlanId target : targets) {
    if (!done(target) || main.backlogForVlanMapping()->vlanBacklogHas(target)) return false;
  }
  // Another client's request may still leave a port of the main client out, or let one back in,
  // which the main client hears of only once that has landed.
  const auto settled = [&](const ClientCodef* client) {
    // A client that doesn't exist has nothing to settle.
    return !client || client->isSettled(vlan);
  };
  const KelpTopoSubIntfSm* const subinterfaces = agent_->subIntfSm();
  const VlanMappingXactSm* const translations = agent_->vlanMappingXactSm();
  return !agent_->topoSchanSm()->xactConfigDir()->xactConfigHas(vlan) &&
         !main.backlogForVlanMapping()->vlanBacklogHas(vlan) &&
         (!subinterfaces || settled(subinterfaces->subIntfVlanCodef())) &&
         (!translations || settled(translations->vlanMappingCodef()));
}

namespace {

// Errs towards true: a pending request for the id is enough, whatever ports it names. Otherwise
// the client's stored vectors decide, and a client without any has no port.
bool mayBe(const TopoSchanSm& writer, AppId app, Bridging::VlanId id, U32 fap, U32 port,
           bool ingress) {
  const Constants& constants = *writer.constants();
  const XactConfigApp* const requests = writer.xactConfigAppDir()->xactConfigApp(app);
  if (requests && requests->xactConfigHas(id)) return true;
  const AppVlanBitVectors* const stored = writer.appVlanBitVectors(app);
  if (!stored) return false;
  // Each call makes a separate vector, so the four don't share bits, and only this client's
  // entries are merged into them.
  const auto vector = [&] { return BitVector::BitVectorIs(constants.frontPanelPortsPerSystem()); };
  const RequestVectors held{vector(), vector(), vector(), vector()};
  stored->doMergeInto(held, id);
  const BitVector& ports = ingress ? *held.ingressPortVlanBV : *held.egressPortVlanBV;
  // Bits are numbered FAP by FAP: with 100 ports per FAP, port 5 of FAP 2 would be bit 205.
  return ports.data(fap * constants.frontPanelPortsPerFap() + port);
}

}  // namespace

bool Insides::mayBeOthers(Bridging::VlanId id, U32 fap, U32 port, bool ingress) const {
  const TopoSchanSm& writer = *agent_->topoSchanSm();
  return mayBe(writer, AppId::appSubIntfSm, id, fap, port, ingress) ||
         mayBe(writer, AppId::appVlanMappingSm, id, fap, port, ingress);
}

bool Insides::mayBeSubinterfaces(Bridging::VlanId id, U32 fap, U32 port) const {
  return mayBe(*agent_->topoSchanSm(), AppId::appSubIntfSm, id, fap, port, /*ingress=*/true);
}

std::optional<U32> Insides::mapIdOf(Fabra::IntfId lag) const {
  const LagMapId id = agent_->agentSm()->lagIntfIdToMappedId(lag);
  return id.isNull() ? std::nullopt : std::optional<U32>(id.value());
}

bool Insides::namesFormerLag(Fabra::IntfId lag) const {
  for (const auto& [id, former] : agent_->agentSm()->lagMapIdPool()->formerLagIterator()) {
    if (former == lag) return true;
  }
  return false;
}

std::set<Fabra::IntfId> Insides::appliedMembersOf(Fabra::IntfId lag) const {
  std::set<Fabra::IntfId> members;
  for (const auto& [port, applied] : agent_->agentSm()->oldLagIterator()) {
    if (applied == lag) members.insert(port);
  }
  return members;
}

Fabra::IntfId Insides::appliedInterfaceOf(Fabra::IntfId port) const {
  const Fabra::IntfId lag = agent_->agentSm()->oldLag(port);
  return lag ? lag : port;
}

bool Insides::recordsLag(Bridging::VlanId vlan, Fabra::IntfId lag) const {
  const AgentSm& main = *agent_->agentSm();
  const std::optional<U32> id = mapIdOf(lag);
  // LAG map ids follow the front-panel ports in the shadow's numbering: with 200 ports in the
  // system, id 3 would be at 203. The test of `id` is whether there is one, so id 0 counts too.
  // Without a shadow nothing is recorded.
  return id && main.topoShadow() &&
         main.topoShadow()->has(vlan, main.constants()->frontPanelPortsPerSystem() + *id);
}

U32 Insides::readyMapIds() const {
  return static_cast<U32>(agent_->agentSm()->lagMapIdPool()->readyLagMapIds());
}

U32 Insides::waitingLags() const {
  return static_cast<U32>(agent_->agentSm()->lagMapIdPool()->waitings());
}

bool Insides::waits(Fabra::IntfId lag) const {
  return agent_->agentSm()->lagMapIdPool()->waiting(lag);
}

bool Insides::hasCondensedFlushes() const {
  return !agent_->agentSm()->condensedFlushRequest()->empty();
}

bool Insides::flushesStalled() const { return agent_->agentSm()->flushSm()->stalled(); }

// Although const, this takes the flushes out of the agent batch by batch, so the agent no longer
// has them and a second call finds only newer ones.
std::vector<Hardware::KelpMact::HostFlushKey> Insides::takeCondensedFlushes() const {
  std::vector<Hardware::KelpMact::HostFlushKey> all;
  while (hasCondensedFlushes()) {
    const auto next = agent_->agentSm()->condensedFlushRequest()->takeNext();
    all.insert(all.end(), next.begin(), next.end());
  }
  return all;
}

}  // namespace Simulation
