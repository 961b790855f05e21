/*
 * Collects the entries of three table shadows for a VLAN, FAP by FAP, and translates their bits
 * into ports. The translation uses a flat array with one slot for each port of each FAP, filled
 * once from the port map. Every list made by one ReadBack shares that index, which stays valid for
 * as long as a list holds it.
 */
#include "commands/ReadBack.h"

namespace Hardware::KelpTopo {

PortIndex::PortIndex(const Kelp::Status& status, U32 portsPerFap)
    : portsPerFap_(portsPerFap),
      portAt_(status.maxFapsInSystem() * portsPerFap),
      names_(Kelp::SystemPhyPortId::null().value() + 1) {
  for (const auto& [port, place] : status.portMapIterator()) {
    // Places beyond the array must be skipped before the slot is computed.
    if (place.fapId.value() >= status.maxFapsInSystem() || place.fapPortId >= portsPerFap) continue;
    // Of two ports in one place, the lower has it.
    Kelp::SystemPhyPortId& holder = portAt_[place.fapId.value() * portsPerFap + place.fapPortId];
    // With 100 ports per FAP, port 5 of FAP 2 has slot 205. The first port to arrive keeps the
    // slot, so the rule above relies on the map being walked in ascending order.
    if (holder.isNull()) holder = port;
    names_[port.value()] = status.intfName(port).stringValue();
  }
}

std::vector<Kelp::SystemPhyPortId> PortIndex::ports(const FapBitmaps& bitmaps) const {
  std::vector<Kelp::SystemPhyPortId> found;
  for (const auto& [fap, bitmap] : bitmaps) {
    for (const U32 fapPort : bitmap->setBits()) {
      // The same formula as in the constructor. Bits must stay below portsPerFap_; a higher one
      // would land among the next FAP's slots.
      const Kelp::SystemPhyPortId port = portAt_[fap * portsPerFap_ + fapPort];
      if (!port.isNull()) found.push_back(port);
    }
  }
  // Callers search the result with std::binary_search(), which needs this order.
  std::sort(found.begin(), found.end());
  return found;
}

ReadBack::ReadBack(const SchanAccel::HwShadow& hwShadow, const Kelp::Status& status,
                   const Constants& constants)
    : ihp_(*findShadow<IhpVlanMembershipShadow>(hwShadow)),
      tag_(*findShadow<EpniTxTableShadow>(hwShadow)),
      egq_(*findShadow<EgqVsiMembershipShadow>(hwShadow)),
      faps_(status.maxFapsInSystem()),
      index_(Mox::make<PortIndex>(status, constants.frontPanelPortsPerFap())) {}

VlanPortList ReadBack::populateVlanPortList(U16 ihpVid, U16 tagVid, U16 egqVid, bool all) const {
  VlanPortList list;
  list.index = index_;
  for (U16 number = 0; number < faps_; ++number) {
    const SchanAccel::FapId fap(number);
    const auto ihp = ihp_.entryData(fap, ihpVid);
    const auto tag = tag_.entryData(fap, tagVid);
    const auto egq = egq_.entryData(fap, egqVid);
    if (ihp->isEmpty() && egq->isEmpty() && (!all || tag->isEmpty())) continue;

    list.fapPortBitmap[fap.value()] = ihp;
    if (!tag->isEmpty()) list.fapPortTagBitmap[fap.value()] = tag;
    if (!egq->isEmpty()) list.fapPortEgressBitmap[fap.value()] = egq;
  }
  return list;
}

}  // namespace Hardware::KelpTopo
