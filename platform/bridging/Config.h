// The bridging configuration: VLANs with their members, and the interfaces that switch.
#pragma once

#include "bridging/VlanId.h"
#include "fabra/IntfId.h"
#include "mox/Entity.h"

namespace Bridging {

class VlanConfig : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onIntf(Fabra::IntfId) {}
  };

  explicit VlanConfig(VlanId vlanId) : vlanId_(vlanId) {}

  MOX_CONSTANT(vlanId, VlanId);
  /// The members; true where the VLAN is sent tagged.
  MOX_VALUES(intf, Intf, Fabra::IntfId, bool);
};

class SwitchIntfConfig : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onVlan() {}
  };

  explicit SwitchIntfConfig(Fabra::IntfId intfId) : intfId_(intfId) {}

  MOX_CONSTANT(intfId, Fabra::IntfId);
  /// The internal VLAN of a subinterface.
  MOX_ATTRIBUTE(vlan, Vlan, VlanIdOrNone);
};

class Config : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onVlanConfig(VlanId) {}
    virtual void onSwitchIntfConfig(Fabra::IntfId) {}
  };

  using Entity::Entity;

  MOX_OBJECTS(vlanConfig, VlanConfig, VlanId, VlanConfig);
  MOX_OBJECTS(switchIntfConfig, SwitchIntfConfig, Fabra::IntfId, SwitchIntfConfig);
};

}  // namespace Bridging
