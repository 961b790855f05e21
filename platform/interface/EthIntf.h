// Ethernet ports and port-channels.
#pragma once

#include "fabra/IntfId.h"
#include "mox/Entity.h"
#include "mox/Enum.h"

namespace Interface {

MOX_ENUM(ForwardingModel, U8, unknown, bridged, routed, unbridged, standalone, reserved);

/// With these two models a port acts on its own, even while it is configured into a port-channel.
constexpr bool overridesLag(ForwardingModel model) {
  return model == ForwardingModel::standalone || model == ForwardingModel::reserved;
}

class EthIntfStatus : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onForwardingModel() {}
    virtual void onForwardingModelInputs(const Mox::String8&) {}
  };

  explicit EthIntfStatus(Fabra::IntfId intfId) : intfId_(intfId) {}

  MOX_CONSTANT(intfId, Fabra::IntfId);
  MOX_ATTRIBUTE(forwardingModel, ForwardingModel, ForwardingModel);
  /// The features that have a say in the forwarding model.
  MOX_VALUES(forwardingModelInputs, ForwardingModelInputs, Mox::String8, bool);
};

class EthIntfStatusDir : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onIntfStatus(Fabra::IntfId) {}
  };

  using Entity::Entity;

  MOX_OBJECTS(intfStatus, IntfStatus, Fabra::IntfId, EthIntfStatus);
};

class EthLagIntfConfig : public Mox::Entity {
 public:
  explicit EthLagIntfConfig(Fabra::IntfId intfId) : intfId_(intfId) {}

  MOX_CONSTANT(intfId, Fabra::IntfId);
};

class EthLagIntfStatus : public Mox::Entity {
 public:
  explicit EthLagIntfStatus(Fabra::IntfId intfId) : intfId_(intfId) {}

  MOX_CONSTANT(intfId, Fabra::IntfId);
  MOX_ORDERED_VALUES(member, Member, Fabra::IntfId, bool);
};

class EthLagIntfStatusDir : public Mox::Entity {
 public:
  using Entity::Entity;

  MOX_OBJECTS(intfStatus, IntfStatus, Fabra::IntfId, EthLagIntfStatus);
};

/// The physical configuration of all ports. Nothing here reads it.
class AllEthPhyIntfConfigDir : public Mox::Entity {
 public:
  using Entity::Entity;
};

}  // namespace Interface
