// The per-port transactions that set a port's state in the chips' STP tables. Only the main client
// posts them, at most one per port, and deletes each together with its completion.
#pragma once

#include "kelp/Chip.h"
#include "types/Xact.h"

namespace Hardware::KelpTopo {

MOX_ENUM(PortIngressStpState, U32, ingressStateForward, ingressStateLearn, ingressStateBlock);
MOX_ENUM(PortEgressStpState, U32, egressStateForward, egressStateBlock);

class XactTopoStateConfig : public Mox::PtrInterface {
 public:
  XactTopoStateConfig(U32 spId, Kelp::FapId fapId, Kelp::FapPortId fapPortId, U32 topo,
                      bool forwarding)
      : spId_(spId), fapId_(fapId), fapPortId_(fapPortId), topo_(topo), forwarding_(forwarding) {}

  MOX_CONSTANT(spId, U32);
  MOX_CONSTANT(fapId, Kelp::FapId);
  MOX_CONSTANT(fapPortId, Kelp::FapPortId);
  /// The hardware topology.
  MOX_CONSTANT(topo, U32);
  MOX_CONSTANT(forwarding, bool);
  MOX_ARGUMENTS(fapId(), fapPortId(), topo(), forwarding());

  MOX_FIELD(cmdRingEnqueueVersion, U64, CmdRingConstants::invalidCmdRingVersion);
};

class XactTopoStateConfigDir : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onXactTopoStateConfig(U32 /*spId*/) {}
  };

  using Entity::Entity;

  MOX_OBJECTS(xactTopoStateConfig, XactTopoStateConfig, U32, XactTopoStateConfig);
};

class XactTopoStateStatus : public Mox::PtrInterface {
 public:
  explicit XactTopoStateStatus(U32 spId) : spId_(spId) {}

  MOX_CONSTANT(spId, U32);
};

class XactTopoStateStatusDir : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onXactTopoStateStatus(U32 /*spId*/) {}
  };

  using Entity::Entity;

  MOX_OBJECTS(xactTopoStateStatus, XactTopoStateStatus, U32, XactTopoStateStatus);
};

}  // namespace Hardware::KelpTopo
