// A set of VLANs: those that the shadows show as programmed.
#pragma once

#include "types/Common.h"

namespace Hardware::KelpTopo {

class HwVlans : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onVlan(Bridging::VlanId) {}
  };

  using Entity::Entity;

  MOX_VALUES(vlan, Vlan, Bridging::VlanId, bool);
};

inline Mox::Ptr<HwVlans> hwVlansFactory(Mox::Name name) {
  return Mox::make<HwVlans>(std::move(name));
}

}  // namespace Hardware::KelpTopo
