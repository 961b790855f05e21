// The per-VLAN transactions between the three programming clients and the hardware writer.
//
// A client posts a request into its `XactConfigApp`, and at most one per VLAN. The writer merges
// the clients' vectors into one request in the `XactConfigDir`, programs that, and answers in the
// `XactStatusApp` of every client that holds a request for the VLAN; this may happen before the
// post returns. The client then deletes both, and posts again if its request has been marked dirty.
#pragma once

#include <set>

#include "types/BitVector.h"

namespace Hardware::KelpTopo {

MOX_ENUM(AppId, U32, appKelpTopoAgentSm, appSubIntfSm, appVlanMappingSm, numAppIdValues);

struct CmdRingConstants : Mox::ConstantsRecord<CmdRingConstants> {
  /// The version of a request that isn't on the ring.
  static constexpr U64 invalidCmdRingVersion = ~U64{0};
  using ConstantsRecord::ConstantsRecord;
};

/// What one VLAN's entries in the chips should hold. It shares the poster's vectors; null is empty.
class XactConfig : public Mox::PtrInterface {
 public:
  using Vector = Mox::Ptr<const BitVector>;

  XactConfig(Bridging::VlanId vlan, Vector ports, Vector egressPorts, Vector taggedPorts,
             Vector excludedPorts, bool verify)
      : vlan_(vlan),
        portBitVector_(std::move(ports)),
        portEgressBitVector_(std::move(egressPorts)),
        portTagBitVector_(std::move(taggedPorts)),
        excludePortBitVector_(std::move(excludedPorts)),
        verify_(verify) {}

  MOX_CONSTANT(vlan, Bridging::VlanId);
  MOX_CONSTANT(portBitVector, Vector);
  MOX_CONSTANT(portEgressBitVector, Vector);
  MOX_CONSTANT(portTagBitVector, Vector);
  /// Ports to take out of the merged ingress membership, whichever client added them.
  MOX_CONSTANT(excludePortBitVector, Vector);
  /// Compare with the shadows, and write nothing.
  MOX_CONSTANT(verify, bool);
  MOX_ARGUMENTS(portBitVector(), portEgressBitVector(), portTagBitVector(), excludePortBitVector(),
                verify());

  /// The request is out of date, or the writer couldn't take it: post again after its completion.
  MOX_FIELD(dirty, bool);
  MOX_FIELD(cmdRingEnqueueVersion, U64, CmdRingConstants::invalidCmdRingVersion);
  /// Of a merged request: it was made for one of the main client's, and so may let a port that the
  /// writer holds out back in (see TopoSchanSm.h).
  MOX_FIELD(forMainClient, bool);
};

/// The merged requests: one exists exactly while its VLAN's transaction is in flight.
class XactConfigDir : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onXactConfig(Bridging::VlanId) {}
  };

  using Entity::Entity;

  MOX_OBJECTS(xactConfig, XactConfig, Bridging::VlanId, XactConfig);
};

/// One client's requests.
class XactConfigApp : public Mox::Entity {
 public:
  using Notifiee = XactConfigDir::Notifiee;

  explicit XactConfigApp(AppId app) : app_(app) {}

  MOX_CONSTANT(app, AppId);
  MOX_OBJECTS(xactConfig, XactConfig, Bridging::VlanId, XactConfig);
};

class XactConfigAppDir : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onXactConfigApp(AppId) {}
  };

  using Entity::Entity;

  MOX_OBJECTS(xactConfigApp, XactConfigApp, AppId, XactConfigApp);
};

/// Marks a VLAN's transaction as over. For VLAN none, it tells the main client that the tag bits of
/// a mirror destination or a virtual cable have been withdrawn, or that the writer asks it to post
/// again for the VLANs that it names.
class XactStatus : public Mox::PtrInterface {
 public:
  explicit XactStatus(Bridging::VlanIdOrAnyOrNone vlan) : vlan_(vlan) {}

  MOX_CONSTANT(vlan, Bridging::VlanIdOrAnyOrNone);
  /// The members that the writer has left out of the VLAN's ingress and egress entries, because
  /// each is tagged in it and also a mirror destination or one of its virtual-cable ports. Null for
  /// none. They have left the VLAN as far as the chips go.
  MOX_FIELD(heldOutPorts, Mox::Ptr<const BitVector>);
  /// For VLAN none: the VLANs whose held-out ports have changed, by a role or by another client's
  /// request, since the main client last heard of them. It is to post again for each.
  MOX_FIELD(vlansToAskAgain, std::set<Bridging::VlanId>);
};

/// The completions of merged requests, which only the writer sees.
class XactStatusDir : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onXactStatus(Bridging::VlanIdOrAnyOrNone) {}
  };

  using Entity::Entity;

  MOX_OBJECTS(xactStatus, XactStatus, Bridging::VlanIdOrAnyOrNone, XactStatus);
};

/// One client's completions.
class XactStatusApp : public Mox::Entity {
 public:
  using Notifiee = XactStatusDir::Notifiee;

  explicit XactStatusApp(AppId app) : app_(app) {}

  MOX_CONSTANT(app, AppId);
  MOX_OBJECTS(xactStatus, XactStatus, Bridging::VlanIdOrAnyOrNone, XactStatus);
};

class XactStatusAppDir : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onXactStatusApp(AppId) {}
  };

  using Entity::Entity;

  MOX_OBJECTS(xactStatusApp, XactStatusApp, AppId, XactStatusApp);
};

/// Calls the owner's `handleXactStatus(vlan)` when a completion comes, and again when it goes.
template <class Dir, class Owner>
class XactStatusReactor final : public Mox::Reactor<Dir, Owner> {
  using Mox::Reactor<Dir, Owner>::Reactor;
  void onXactStatus(Bridging::VlanIdOrAnyOrNone vlan) override {
    this->owner().handleXactStatus(vlan);
  }
};

/// Which clients have worked off the backlog that start-up gave them. The writer programs nothing
/// before all have, or a restart would take away the bits of those that come last.
class AppConfigReplayStatus : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onReplayDone(AppId) {}
  };

  using Entity::Entity;

  MOX_VALUES(replayDone, ReplayDone, AppId, bool);
};

}  // namespace Hardware::KelpTopo
