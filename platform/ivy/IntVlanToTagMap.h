// Which subinterfaces are programmed, by parent, and with which VLANs.
#pragma once

#include <optional>
#include <set>

#include "bridging/VlanId.h"
#include "fabra/IntfId.h"
#include "mox/Entity.h"

namespace Ivy {

struct SubIntfVlans {
  Bridging::VlanId internalVlanId;
  Bridging::VlanId vlanTag;

  bool operator==(const SubIntfVlans&) const = default;
};

/// The subinterfaces of one parent. Several may have the same tag or the same internal VLAN.
class SubIntfIntVlanToTagMap : public Mox::PtrInterface {
 public:
  explicit SubIntfIntVlanToTagMap(Fabra::IntfId intfId) : intfId_(intfId) {}

  MOX_CONSTANT(intfId, Fabra::IntfId);

  std::optional<SubIntfVlans> vlans(Fabra::IntfId subIntf) const {
    const SubIntfVlans* const vlans = vlans_.find(subIntf);
    return vlans ? std::optional(*vlans) : std::nullopt;
  }
  bool empty() const { return vlans_.size() == 0; }
  bool usesInternalVlan(Bridging::VlanId vlan) const { return internalVlans_.contains(vlan); }
  bool usesTag(Bridging::VlanId vlan) const { return tags_.contains(vlan); }

  /// Enters a subinterface that isn't in the map.
  void add(Fabra::IntfId subIntf, SubIntfVlans vlans) {
    vlans_.insert(subIntf, vlans);
    internalVlans_.insert(vlans.internalVlanId);
    tags_.insert(vlans.vlanTag);
  }
  /// Takes out one that is.
  void remove(Fabra::IntfId subIntf) {
    const SubIntfVlans vlans = vlans_.remove(subIntf);
    internalVlans_.erase(internalVlans_.find(vlans.internalVlanId));
    tags_.erase(tags_.find(vlans.vlanTag));
  }

 private:
  Mox::Table<Fabra::IntfId, SubIntfVlans> vlans_;
  std::multiset<Bridging::VlanId> internalVlans_;
  std::multiset<Bridging::VlanId> tags_;
};

/// Where a machine shows its maps to the rest of the agent.
class SubIntfIntVlanToTagMapStatusDir : public Mox::Entity {
 public:
  using Entity::Entity;

  MOX_VALUES(intVlanToTagMap, IntVlanToTagMap, Fabra::IntfId,
             Mox::Ptr<const SubIntfIntVlanToTagMap>);
};

}  // namespace Ivy
