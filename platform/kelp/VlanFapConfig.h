// The FAPs on which each VLAN has member ports.
#pragma once

#include "bridging/VlanId.h"
#include "mox/Entity.h"
#include "schanaccel/Fapmask.h"

namespace Hardware::KelpTopo {

class VlanFapConfigDir : public Mox::Entity {
 public:
  using Entity::Entity;

  MOX_VALUES(vlanFapMask, VlanFapMask, Bridging::VlanId, SchanAccel::Fapmask);
};

}  // namespace Hardware::KelpTopo
