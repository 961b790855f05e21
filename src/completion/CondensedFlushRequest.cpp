/*
 * Condenses pending MAC flushes by keeping each VLAN and interface pair in two mirrored maps, and
 * by replacing a key's pairs with one wide entry once it has reached its threshold. Requests enter
 * through add, which turns one-sided ones into wide entries and leaves the rest to addPair.
 * takeNext empties the interface side first; since a pair lies on both sides, only wide VLANs can
 * be left after that.
 */
#include "completion/CondensedFlushRequest.h"

namespace Hardware::KelpTopo {

using Bridging::VlanIdOrNone;
using Fabra::IntfId;

void CondensedFlushRequest::add(VlanIdOrNone vid, IntfId intf, Thresholds thresholds) {
  if (!intf) {
    BLINK_TRACE(6, "Intf None, marking vlan ", vid, " dirty ");
    MOX_ASSERT(vid.value() > 0);
    markVlanWideFlush(vid);
  } else if (!vid) {
    BLINK_TRACE(6, "Vlan None, marking port ", intf, " dirty ");
    markPortWideFlush(intf);
  } else {
    BLINK_TRACE(6, "Flush request for intf ", intf, " Vlan ", vid);
    addPair(vid, intf, thresholds);
  }
}

void CondensedFlushRequest::addPair(VlanIdOrNone vid, IntfId intf, Thresholds thresholds) {
  if (flushIntfsByVlan_.isWide(vid) || flushVlansByIntf_.isWide(intf)) {
    BLINK_TRACE(6, " Either port ", intf, " or vlan ", vid,
                " already marked dirty, no new flush request");
    return;
  }
  // With a port threshold of 3, three pairs are kept, and a fourth drops them for one port-wide
  // flush that covers it too.
  if (flushVlansByIntf_.pairs(intf) >= thresholds.port) {
    BLINK_TRACE(6, "Marking port ", intf, " dirty ");
    markPortWideFlush(intf);
    return;
  }
  BLINK_TRACE(6, "Adding port ", intf, " Vlan ", vid, " to flush vlans by intf list ");
  if (flushIntfsByVlan_.pairs(vid) >= thresholds.vlan) {
    BLINK_TRACE(6, "Marking vlan ", vid, " dirty ");
    markVlanWideFlush(vid);
    return;
  }
  BLINK_TRACE(6, "Adding port ", intf, " Vlan ", vid, " to flush intfs by vlan list ");
  flushVlansByIntf_.add(intf, vid, flushIntfsByVlan_);
}

std::vector<KelpMact::HostFlushKey> CondensedFlushRequest::takeNext() {
  MOX_ASSERT(!empty());
  if (flushVlansByIntf_.empty()) {
    const VlanIdOrNone vid = flushIntfsByVlan_.firstKey();
    MOX_ASSERT(flushIntfsByVlan_.isWide(vid),
               "!flushRequest()->flushIntfsByVlan( i.key() )->intfs()");
    flushIntfsByVlan_.take(vid, flushVlansByIntf_);
    return {{vid, IntfId()}};
  }

  const IntfId intf = flushVlansByIntf_.firstKey();
  std::vector<KelpMact::HostFlushKey> keys;
  for (const VlanIdOrNone vid : flushVlansByIntf_.take(intf, flushIntfsByVlan_)) {
    keys.push_back({vid, intf});
  }
  // No members means that the key was wide, so the empty VLAN stands for the whole port.
  if (keys.empty()) keys.push_back({VlanIdOrNone(), intf});
  return keys;
}

}  // namespace Hardware::KelpTopo
