// The system status of the chip family: what the box is, where its ports are, and which of them the
// chips have put into port-channels.
#pragma once

#include "fabra/IntfId.h"
#include "kelp/Chip.h"
#include "mox/Entity.h"

namespace Hardware::Kelp {

struct LagMemberId : Mox::NullableId<LagMemberId, U8, 64> {
  static constexpr const char* rangeError =
      "LagMemberId::value < LagMemberId::min or > LagMemberId::null not allowed";
  using NullableId::NullableId;
};

class LagStatus : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onMemberId(Fabra::IntfId) {}
  };

  explicit LagStatus(Fabra::IntfId intfId) : intfId_(intfId) {}

  MOX_CONSTANT(intfId, Fabra::IntfId);
  MOX_VALUES(memberId, MemberId, Fabra::IntfId, LagMemberId);
};

class Status : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onFapName(FapId) {}
    virtual void onFapType(FapId) {}
    virtual void onFapRevision(FapId) {}
    virtual void onPortMap(SystemPhyPortId) {}
    virtual void onIntfName(SystemPhyPortId) {}
    virtual void onSystemPhyPortId(Fabra::IntfId) {}
    virtual void onRecircPort(const RecircPort&) {}
    virtual void onPortMapValid() {}
    virtual void onPortMapVersionNumber() {}
    virtual void onLagStatus(Fabra::IntfId) {}
  };

  using Entity::Entity;

  // The box, which doesn't change.
  MOX_FIELD(fixedSystem, bool);
  MOX_FIELD(oldestFapInSystem, FapType);
  MOX_FIELD(maxFapsInSystem, U16);
  MOX_ORDERED_VALUES(fapName, FapName, FapId, Mox::Name);
  MOX_VALUES(fapType, FapType, FapId, FapType);
  MOX_VALUES(fapRevision, FapRevision, FapId, FapRevision);

  // The port map. A change takes effect when the version is raised, and only while it is valid.
  MOX_ORDERED_VALUES(portMap, PortMap, SystemPhyPortId, PortMap);
  MOX_ORDERED_VALUES(intfName, IntfName, SystemPhyPortId, Fabra::IntfId);
  MOX_ORDERED_VALUES(systemPhyPortId, SystemPhyPortId, Fabra::IntfId, SystemPhyPortId);
  MOX_VALUES(recircPort, RecircPort, RecircPort, SystemPhyPortId);
  MOX_ATTRIBUTE(portMapValid, PortMapValid, bool);
  MOX_ATTRIBUTE(portMapVersionNumber, PortMapVersionNumber, U32);

  MOX_ORDERED_OBJECTS(lagStatus, LagStatus, Fabra::IntfId, LagStatus);

  /// The FAP of that name; null when there is none.
  FapId fapId(const Mox::Name& name) const {
    for (const auto& fap : fapNameIterator()) {
      if (fap.value == name) return fap.key;
    }
    return FapId::null();
  }
};

}  // namespace Hardware::Kelp
