// VLANs whose hardware state must be worked out again. A VLAN is in it once, however often marked.
#pragma once

#include "types/Common.h"

namespace Hardware::KelpTopo {

class VlanBacklogDir : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onVlanBacklog(Bridging::VlanId) {}
    virtual void onVlanBacklogEmpty() {}
  };

  using Entity::Entity;

  MOX_VALUES(vlanBacklog, VlanBacklog, Bridging::VlanId, bool);
  /// Kept by the directory's users, not by the directory.
  MOX_ATTRIBUTE(vlanBacklogEmpty, VlanBacklogEmpty, bool, true);
};

}  // namespace Hardware::KelpTopo
