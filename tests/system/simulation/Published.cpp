/*
 * Copies the port states of each topology, the FAP masks of the VLANs and the VLAN translations of
 * the interfaces out of the state database into plain maps, and writes them back. Native mappings
 * are held as their two ids and not as pointers, so two copies compare by value. Reading and
 * restoring mirror each other: a field added to one is lost across a simulated crash unless the
 * other handles it too.
 */
#include "system/simulation/Published.h"

namespace Simulation {
namespace {

using Bridging::VlanXlateMapping;
using Native = std::optional<Translations::Native>;

// A null mapping becomes nullopt, which stays distinct from a mapping whose ids are none; `build`
// turns each back into what it was.
Native read(const VlanXlateMapping* mapping) {
  if (!mapping) return std::nullopt;
  return Translations::Native{mapping->nativeVlanId(), mapping->mappedVlanId()};
}

Mox::Ptr<VlanXlateMapping> build(const Native& ids) {
  if (!ids) return nullptr;
  auto mapping = Mox::make<VlanXlateMapping>();
  mapping->nativeVlanIdIs(ids->native);
  mapping->mappedVlanIdIs(ids->mapped);
  return mapping;
}

}  // namespace

std::optional<VlanId> tagOf(const std::optional<Translations::Native>& mapping) {
  // A mapping onto its own native id programs no tag: native 10 mapped to 20 gives 20, but 10
  // mapped to 10 gives nothing.
  if (!mapping || !mapping->mapped || mapping->mapped == mapping->native) return std::nullopt;
  return VlanId(mapping->mapped.value());
}

Translations Translations::of(const Bridging::VlanXlateStatus& status) {
  Translations all;
  for (const auto& [tag, vlan] : status.hwIngressVlanXlateIterator()) all.ingress[tag] = vlan;
  for (const auto& [vlan, tag] : status.hwEgressVlanXlateIterator()) all.egress[vlan] = tag;
  all.ingressNative = read(status.hwIngressNativeVlanXlate());
  all.egressNative = read(status.hwEgressNativeVlanXlate());
  return all;
}

Published Published::in(const Sim::Database& db) {
  Published all;
  for (const auto& [name, topology] : db.topologyStatus.topoStatusIterator()) {
    // Taking the reference creates the entry, so a topology without ports is kept too, as is a
    // VLAN with an empty mask below.
    auto& states = all.portStates[name];
    for (const auto& [intf, port] : topology->topoPortStatusIterator())
      states[intf] = port->state();
  }
  for (const auto& [vlan, mask] : db.vlanFapConfig.vlanFapMaskIterator()) {
    auto& faps = all.faps[vlan];
    for (const SchanAccel::FapId fap : mask) faps.insert(fap.value());
  }
  for (const auto& [intf, status] : db.vlanXlateStatus.vlanXlateStatusIterator()) {
    all.translations[intf] = Translations::of(*status);
  }
  return all;
}

void Published::restore(Sim::Database& db) const {
  // The loops only add, so each collection is emptied first. A default-constructed `Published`
  // thus clears all three, which `Run::start` uses to lose the published state.
  db.topologyStatus.topoStatusDelAll();
  for (const auto& [name, states] : portStates) {
    const auto topology = db.topologyStatus.topoStatusIs(name);
    for (const auto& [intf, state] : states) topology->topoPortStatusIs(intf)->stateIs(state);
  }
  db.vlanFapConfig.vlanFapMaskDelAll();
  for (const auto& [vlan, members] : faps) {
    SchanAccel::Fapmask mask;
    for (const U32 fap : members) mask.fapIdIs(SchanAccel::FapId(fap), true);
    db.vlanFapConfig.vlanFapMaskIs(vlan, mask);
  }
  db.vlanXlateStatus.vlanXlateStatusDelAll();
  for (const auto& [intf, all] : translations) {
    const auto status = db.vlanXlateStatus.vlanXlateStatusIs(intf);
    for (const auto& [tag, vlan] : all.ingress) status->hwIngressVlanXlateIs(tag, vlan);
    for (const auto& [vlan, tag] : all.egress) status->hwEgressVlanXlateIs(vlan, tag);
    status->hwIngressNativeVlanXlateIs(build(all.ingressNative));
    status->hwEgressNativeVlanXlateIs(build(all.egressNative));
  }
}

std::set<std::string> Published::lines() const {
  std::set<std::string> lines;
  const auto add = [&](const auto&... pieces) { lines.insert(Mox::join({pieces...})); };
  for (const auto& [name, states] : portStates) {
    // The entry has a line of its own, or an empty topology would look like an absent one.
    // Likewise, VLAN 5 on FAPs 0 and 2 gives three lines.
    add("topology ", name);
    for (const auto& [intf, state] : states) add("topology ", name, ": ", intf, " ", state);
  }
  for (const auto& [vlan, members] : faps) {
    add("FAP mask of VLAN ", vlan);
    for (const U32 fap : members) add("FAP mask of VLAN ", vlan, ": FAP ", fap);
  }
  for (const auto& [intf, all] : translations) {
    add(intf, " translates");
    for (const auto& [tag, vlan] : all.ingress) add(intf, " translates tag ", tag, " to ", vlan);
    for (const auto& [vlan, tag] : all.egress) add(intf, " translates VLAN ", vlan, " to ", tag);
    if (const Native& ids = all.ingressNative) {
      add(intf, " translates ingress native ", ids->native, " to ", ids->mapped);
    }
    if (const Native& ids = all.egressNative) {
      add(intf, " translates egress native ", ids->native, " to ", ids->mapped);
    }
  }
  return lines;
}

}  // namespace Simulation
