// The main state machine's bookkeeping of spanning-tree topologies. A topology that changes goes
// into the backlog, from there to the dirty topologies while its VLANs are programmed, and leaves
// those when its port states are published.
#pragma once

#include "bridging/Topology.h"
#include "types/Common.h"

namespace Hardware::KelpTopo {

/// Topologies whose VLANs must be programmed again.
class TopoBacklogDir : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onTopoBacklog(const Mox::Name&) {}
  };

  using Entity::Entity;

  MOX_VALUES(topoBacklog, TopoBacklog, Mox::Name, bool);
};

class PortState : public Mox::PtrInterface {
 public:
  explicit PortState(Fabra::IntfId intfId) : intfId_(intfId) {}

  MOX_CONSTANT(intfId, Fabra::IntfId);
  MOX_FIELD(state, Bridging::Topology::PortState);
};

class DirtyTopo : public Mox::PtrInterface {
 public:
  explicit DirtyTopo(Mox::Name topoName) : topoName_(std::move(topoName)) {}

  MOX_CONSTANT(topoName, Mox::Name);
  /// The VLANs that the chips don't hold yet.
  MOX_VALUES(vlan, Vlan, Bridging::VlanId, bool);
  /// The states with which all of those VLANs are computed, to be published after the last of them.
  MOX_OBJECTS(portState, PortState, Fabra::IntfId, PortState);
  /// The tags whose admission follows those VLANs, while VLAN translation's requests for them are
  /// still to complete. The states wait for these too.
  MOX_VALUES(tag, Tag, Bridging::VlanId, bool);
};

class DirtyTopoDir : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onTopo(const Mox::Name&) {}
    virtual void onDirtyTopoEmpty() {}
  };

  using Entity::Entity;

  MOX_OBJECTS(topo, Topo, Mox::Name, DirtyTopo);
  MOX_ATTRIBUTE(dirtyTopoEmpty, DirtyTopoEmpty, bool, true);
};

class MappedVlan : public Mox::PtrInterface {
 public:
  explicit MappedVlan(Mox::Name name) : name_(std::move(name)) {}

  MOX_CONSTANT(name, Mox::Name);
  MOX_VALUES(vlan, Vlan, Bridging::VlanId, bool);
};

/// The VLANs of each topology that has any.
class TopoToVlanMap : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onMappedVlan(const Mox::Name&) {}
  };

  using Entity::Entity;

  MOX_OBJECTS(mappedVlan, MappedVlan, Mox::Name, MappedVlan);
};

}  // namespace Hardware::KelpTopo
