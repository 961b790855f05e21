// Spanning-tree topologies: the port states that the protocol asks for, and those that a forwarding
// agent reports as carried out.
#pragma once

#include "bridging/VlanId.h"
#include "fabra/IntfId.h"
#include "mox/Entity.h"
#include "mox/Enum.h"

namespace Bridging::Topology {

MOX_ENUM(PortState, U8, disabled, discarding, learning, forwarding);

class TopoPortConfig : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onState() {}
    virtual void onFdbFlush() {}
  };

  explicit TopoPortConfig(Fabra::IntfId intfId) : intfId_(intfId) {}

  MOX_CONSTANT(intfId, Fabra::IntfId);
  MOX_ATTRIBUTE(state, State, PortState);
  /// Every change to a value other than 0 asks for a flush of the port's MAC addresses.
  MOX_ATTRIBUTE(fdbFlush, FdbFlush, U32);
};

class TopoConfig : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onTopoPortConfig(Fabra::IntfId) {}
  };

  using Entity::Entity;

  MOX_OBJECTS(topoPortConfig, TopoPortConfig, Fabra::IntfId, TopoPortConfig);
};

class Config : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onVidToTopoMap(VlanId) {}
    virtual void onTopoConfig(const Mox::Name&) {}
  };

  using Entity::Entity;

  /// Only the name of the value counts: the topology may since have left `topoConfig`, have been
  /// replaced there, or never have been in it.
  MOX_VALUES(vidToTopoMap, VidToTopoMap, VlanId, Mox::Ptr<const TopoConfig>);
  MOX_OBJECTS(topoConfig, TopoConfig, Mox::Name, TopoConfig);

  /// The topology that governs `vlan` now, or null.
  const TopoConfig* topoConfigOf(VlanId vlan) const {
    const TopoConfig* named = vidToTopoMap(vlan);
    return named && !named->name().empty() ? topoConfig(named->name()) : nullptr;
  }
};

/// The status over all forwarding agents. Nothing here reads it.
class Status : public Mox::Entity {
 public:
  using Entity::Entity;
};

class TopoPortStatus : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onState() {}
  };

  explicit TopoPortStatus(Fabra::IntfId intfId) : intfId_(intfId) {}

  MOX_CONSTANT(intfId, Fabra::IntfId);
  MOX_ATTRIBUTE(state, State, PortState);
};

/// The status of one forwarding agent.
namespace Inst {

class TopoStatus : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onTopoPortStatus(Fabra::IntfId) {}
  };

  using Entity::Entity;

  MOX_OBJECTS(topoPortStatus, TopoPortStatus, Fabra::IntfId, TopoPortStatus);
};

class Status : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onTopoStatus(const Mox::Name&) {}
  };

  using Entity::Entity;

  MOX_OBJECTS(topoStatus, TopoStatus, Mox::Name, TopoStatus);
};

}  // namespace Inst
}  // namespace Bridging::Topology
