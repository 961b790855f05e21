// The VLAN translations of each interface.
#pragma once

#include "bridging/VlanId.h"
#include "fabra/IntfId.h"
#include "mox/Entity.h"

namespace Bridging {

class VlanXlateMapping : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onMappedVlanId() {}
    virtual void onNativeVlanId() {}
  };

  using Entity::Entity;

  MOX_ATTRIBUTE(mappedVlanId, MappedVlanId, VlanIdOrNone);
  MOX_ATTRIBUTE(nativeVlanId, NativeVlanId, VlanIdOrNone);
};

class VlanXlateStatus : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onHwIngressNativeVlanXlate() {}
    virtual void onHwEgressNativeVlanXlate() {}
    virtual void onHwIngressVlanXlate(VlanId) {}
    virtual void onHwEgressVlanXlate(VlanId) {}
  };

  explicit VlanXlateStatus(Fabra::IntfId intfId) : intfId_(intfId) {}

  MOX_CONSTANT(intfId, Fabra::IntfId);
  MOX_ATTRIBUTE(hwIngressNativeVlanXlate, HwIngressNativeVlanXlate, Mox::Ptr<VlanXlateMapping>);
  MOX_ATTRIBUTE(hwEgressNativeVlanXlate, HwEgressNativeVlanXlate, Mox::Ptr<VlanXlateMapping>);
  /// From the tag on the wire to the VLAN.
  MOX_VALUES(hwIngressVlanXlate, HwIngressVlanXlate, VlanId, VlanIdOrNone);
  /// From the VLAN to the tag on the wire.
  MOX_VALUES(hwEgressVlanXlate, HwEgressVlanXlate, VlanId, VlanIdOrNone);
};

class VlanXlateStatusDir : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onVlanXlateStatus(Fabra::IntfId) {}
  };

  using Entity::Entity;

  MOX_OBJECTS(vlanXlateStatus, VlanXlateStatus, Fabra::IntfId, VlanXlateStatus);
};

}  // namespace Bridging
