// The MAC flushes that have been asked for and not yet handed to the MAC-table agent.
//
// They are condensed as they come: too many for one port become one for the whole port, and too
// many for one VLAN one for the whole VLAN. Whatever is added is covered by something that is taken
// later. Nothing here survives a restart.
#pragma once

#include <vector>

#include "completion/FlushMap.h"
#include "kelp/HostFlush.h"
#include "types/Common.h"

namespace Hardware::KelpTopo {

class CondensedFlushRequest : public Mox::PtrInterface {
 public:
  /// How many pairs one port, and one VLAN, may have pending before the next request widens it.
  struct Thresholds {
    U16 port;
    U16 vlan;
  };

  /// None as the VLAN, or the empty interface, means all; one of the two must be given.
  void add(Bridging::VlanIdOrNone vid, Fabra::IntfId intf, Thresholds thresholds);

  bool empty() const { return flushVlansByIntf_.empty() && flushIntfsByVlan_.empty(); }
  /// Takes out all flushes of one interface or, when no interface is left, one VLAN-wide flush.
  std::vector<KelpMact::HostFlushKey> takeNext();

 private:
  void addPair(Bridging::VlanIdOrNone vid, Fabra::IntfId intf, Thresholds thresholds);
  void markPortWideFlush(Fabra::IntfId intf) { flushVlansByIntf_.widen(intf, flushIntfsByVlan_); }
  void markVlanWideFlush(Bridging::VlanIdOrNone vid) {
    flushIntfsByVlan_.widen(vid, flushVlansByIntf_);
  }

  FlushMap<Fabra::IntfId, Bridging::VlanIdOrNone> flushVlansByIntf_;
  FlushMap<Bridging::VlanIdOrNone, Fabra::IntfId> flushIntfsByVlan_;
};

}  // namespace Hardware::KelpTopo
