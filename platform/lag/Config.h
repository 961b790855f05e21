// Which port is configured into which port-channel.
#pragma once

#include "interface/EthIntf.h"

namespace Lag {

class EthPhyIntfLagConfig : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onLag() {}
  };

  explicit EthPhyIntfLagConfig(Fabra::IntfId intfId) : intfId_(intfId) {}

  MOX_CONSTANT(intfId, Fabra::IntfId);
  MOX_ATTRIBUTE(lag, Lag, Mox::Ptr<const Interface::EthLagIntfConfig>);

  /// The id of `lag`; empty when there is none.
  Fabra::IntfId lagId() const { return lag_ ? lag_->intfId() : Fabra::IntfId(); }
};

namespace Input {

class Config : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onPhyIntf(Fabra::IntfId) {}
  };

  using Entity::Entity;

  MOX_OBJECTS(phyIntf, PhyIntf, Fabra::IntfId, EthPhyIntfLagConfig);
};

}  // namespace Input
}  // namespace Lag
