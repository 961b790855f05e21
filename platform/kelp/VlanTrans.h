// What other agents of the chip family decide about VLAN tags: translations and virtual cables.
#pragma once

#include "bridging/VlanXlate.h"

namespace VirtualCable {

struct VcableIntf {
  U16 id = 0;  ///< The VLAN onto which the cable is multiplexed.
  Fabra::IntfId intfId;

  bool operator==(const VcableIntf&) const = default;
};

}  // namespace VirtualCable

namespace Hardware::Kelp {

class VcableVlanTrans : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onDefaultEve(Fabra::IntfId) {}
  };

  using Entity::Entity;

  MOX_VALUES(defaultEve, DefaultEve, Fabra::IntfId, VirtualCable::VcableIntf);
};

class KelpVlanXlateStatusDir : public Bridging::VlanXlateStatusDir {
 public:
  using VlanXlateStatusDir::VlanXlateStatusDir;
};

}  // namespace Hardware::Kelp
