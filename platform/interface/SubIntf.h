// Subinterfaces: one VLAN tag of a port, as an interface of its own.
#pragma once

#include "bridging/VlanId.h"
#include "fabra/IntfId.h"
#include "mox/Entity.h"

namespace Interface {

// The tag may be none; `IvySubIntfSm` then wants nothing programmed for the subinterface.
class SubIntfConfig : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onVlanTag() {}
  };

  explicit SubIntfConfig(Fabra::IntfId intfId) : intfId_(intfId) {}

  MOX_CONSTANT(intfId, Fabra::IntfId);
  MOX_ATTRIBUTE(vlanTag, VlanTag, Bridging::VlanIdOrNone);
};

class SubIntfConfigDir : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    // Carries just the id, so the listener looks up the entry itself.
    virtual void onIntfConfig(Fabra::IntfId) {}
  };

  using Entity::Entity;

  MOX_OBJECTS(intfConfig, IntfConfig, Fabra::IntfId, SubIntfConfig);
};

class SubIntfStatus : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onState() {}
  };

  /// The one state in which a subinterface carries traffic.
  static constexpr U32 up = 1;

  explicit SubIntfStatus(Fabra::IntfId intfId) : intfId_(intfId) {}

  MOX_CONSTANT(intfId, Fabra::IntfId);
  // Values other than `up` count alike: `IvySubIntfSm` then wants the subinterface off the chips.
  MOX_ATTRIBUTE(state, State, U32);
};

class SubIntfStatusDir : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onIntfStatus(Fabra::IntfId) {}
  };

  using Entity::Entity;

  MOX_OBJECTS(intfStatus, IntfStatus, Fabra::IntfId, SubIntfStatus);
};

// Ethernet3/1.5 gives Ethernet3/1, and Ethernet3/1 gives itself, so callers needn't ask first
// whether `intf` is a subinterface.
inline Fabra::IntfId parentIntfIdIfSubIntf(Fabra::IntfId intf) { return intf.parent(); }

}  // namespace Interface
