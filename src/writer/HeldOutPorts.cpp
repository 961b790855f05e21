// The ports that the writer leaves out of a VLAN's membership entries for their role, and how the
// main client is brought to hear of them (see TopoSchanSm.h).
#include "writer/TopoSchanSm.h"

namespace Hardware::KelpTopo {

/// A mirror destination, or a virtual-cable port of the VLAN, can't also be a tagged member of it.
/// Such a port is left out of the VLAN's ingress and egress entries for as long as the conflict
/// lasts, whether it held the VLAN before or not, so that a restarted agent programs what a running
/// one does. Every other port, and the tag entry, are programmed as asked. Null for no conflict.
Mox::Ptr<const BitVector> TopoSchanSm::conflictsOf(VlanId vlan, const BitVector& portmap,
                                                   const BitVector& portmapTag) const {
  const Mox::Ptr<BitVector> conflicts = mirrorAndVCablePorts(vlan);
  conflicts->doAndEquals(portmap);
  conflicts->doAndEquals(portmapTag);
  if (conflicts->isEmpty()) return nullptr;

  const U32 port = *conflicts->setBits();
  const BitVector* const cables = vCablePorts(vlan);
  BLINK_LOG(4, "doWriteVlanTables: Vlan ", vlan,
            "at fap: ", port / constants()->frontPanelPortsPerFap(),
            " ignored by mirrorTag: ", mirrorDestPorts().data(port),
            " vcableTag: ", cables && cables->data(port), " portmapTag: ", portmapTag.data(port),
            " portmap: ", portmap.data(port));
  return conflicts;
}

/// The ports to leave out of the VLAN's membership entries. Only a merge `forMainClient` lets one
/// back in: its records must know that the port carries the VLAN again, or it wouldn't be flushed
/// when it leaves. So another client's request keeps out those that are out and that it would put
/// into either entry, also one that it sends the VLAN but whose ingress it excludes, and the main
/// client is asked to post again when that differs from the conflicts, or when the ports that are
/// left out change under it. A verify pass only looks.
Mox::Ptr<const BitVector> TopoSchanSm::doHoldOut(VlanId vlan, const BitVector& portmap,
                                                 const BitVector& portmapEgress,
                                                 const BitVector& portmapTag, bool verify,
                                                 bool forMainClient) {
  const Mox::Ptr<const BitVector> conflicts = conflictsOf(vlan, portmap, portmapTag);
  const Mox::Ptr<const BitVector> before = heldOut(vlan);
  Mox::Ptr<const BitVector> held = conflicts;
  if (before && !forMainClient) {
    const Mox::Ptr<BitVector> requested = portmap.clone();
    requested->doOrEquals(portmapEgress);
    const Mox::Ptr<BitVector> kept = before->doAnd(*requested);
    if (conflicts) kept->doOrEquals(*conflicts);
    held = kept->isEmpty() ? nullptr : Mox::Ptr<const BitVector>(kept);
  }
  if (verify) return held;

  const auto same = [](const BitVector* a, const BitVector* b) {
    return a && b ? a->equals(*b) : a == b;
  };
  if (!same(before.get(), held.get()) || !same(held.get(), conflicts.get())) {
    mainClientOwed_.insert(vlan.value());
  }
  if (held) {
    heldOut_[vlan.value()] = held;
  } else {
    heldOut_.erase(vlan.value());
  }
  return held;
}

Mox::Ptr<const BitVector> TopoSchanSm::heldOut(VlanId vlan) const {
  const auto held = heldOut_.find(vlan.value());
  return held == heldOut_.end() ? nullptr : held->second;
}

std::vector<Bridging::VlanId> TopoSchanSm::vlansOutOfStepWithRole(SpId port, VlanId first,
                                                                  VlanId last) const {
  std::vector<VlanId> vlans;
  const U32 perFap = constants()->frontPanelPortsPerFap();
  const FapId fap(static_cast<U16>(port / perFap));
  const U32 bit = port % perFap;
  for (U16 number = first.value(); number <= last.value(); ++number) {
    const VlanId vlan(number);
    const Mox::Ptr<const BitVector> held = heldOut(vlan);
    const bool isHeldOut = held && held->data(port);
    // A port that is neither held out nor in the entry can't be a member that is to leave.
    const std::span<const U8> entry = shadows_.ihpVlan->entryBytes(fap, number);
    if (!isHeldOut && !(entry[bit / 8] >> bit % 8 & 1)) continue;
    const bool role = isMirrorOrVCablePort(vlan, port);
    if ((role && isTaggedMember(vlan, port)) != isHeldOut) vlans.push_back(vlan);
  }
  return vlans;
}

/// Whether the clients' last requests, as they merge, make the port a tagged member of the VLAN.
bool TopoSchanSm::isTaggedMember(VlanId vlan, SpId port) const {
  const RequestBits merged = mergedRequest(vlan, port);
  return merged.ingress && merged.tagged;
}

/// A port that the writer leaves out, or lets back in, without the main client's request has left
/// or joined the VLAN all the same. The main client's next request of the VLAN hears of it at its
/// completion, flushes the ports that have left, and so keeps its records as the chips are.
///
/// The VLANs go in the main client's completion for VLAN none, with those of one that it hasn't
/// taken yet. A main client that hasn't joined yet asks for every programmed VLAN when it starts.
void TopoSchanSm::doAskMainClientAgain(const std::vector<VlanId>& vlans) {
  if (vlans.empty()) return;
  XactStatusApp* const mainClient = xactStatusAppDir()->xactStatusApp(AppId::appKelpTopoAgentSm);
  if (!mainClient) return;
  const auto none = Bridging::VlanIdOrAnyOrNone::none();
  if (XactStatus* const waiting = mainClient->xactStatus(none)) {
    std::set<VlanId> more = waiting->vlansToAskAgain();
    more.insert(vlans.begin(), vlans.end());
    waiting->vlansToAskAgainIs(std::move(more));
    return;
  }
  const auto completion = Mox::make<XactStatus>(none);
  completion->vlansToAskAgainIs({vlans.begin(), vlans.end()});
  mainClient->xactStatusAdd(none, completion);
}

}  // namespace Hardware::KelpTopo
