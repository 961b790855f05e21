// The VLAN-translation client: it turns each interface's translations and native mappings into
// three port vectors per tag, posts those to the writer under the tag's VLAN id, and publishes the
// mappings that it has accepted.
//
//   ingress   ports that admit the tag: for a native mapping, unless the tag's own topology lists
//             them as not forwarding, or for a translation into a VLAN of which they are hardware
//             members
//   blocked   ports that translate the tag into any other VLAN, and so must not admit it, whichever
//             client has added them
//   egress    ports that send the tag
//
// Once it is idle, the vectors and what is published follow from the present inputs alone. The
// mappings of a port-channel are published and take no bits; those of a port that has no system
// port id are neither programmed nor published. A tear-down withdraws what is published and leaves
// the chips as they are.
#pragma once

#include <set>

#include "agentsm/AgentSm.h"
#include "interface/EthIntf.h"
#include "types/PortMapVersion.h"
#include "vlanmapping/Direction.h"

namespace Hardware::KelpTopo {

class MoxXlateStatus;
class VlanMappingCodef;

class VlanMappingXactSm : public Mox::PtrInterface {
  using MoxKelpStatus = PortMapReactor<VlanMappingXactSm>;
  using MoxXactStatusApp = XactStatusReactor<XactStatusApp, VlanMappingXactSm>;
  class MoxKelpVlanMappingStatusDir;
  class MoxTopoAgentDirtyVlanBacklog;
  class MoxAgentLagBacklogDir;

 public:
  using IntfId = Fabra::IntfId;
  using VlanId = Bridging::VlanId;

  MOX_TRACE_FACILITY("VlanMappingSm");

  struct Inputs {
    ClientPlumbing plumbing;
    Mox::Ptr<const Interface::EthLagIntfStatusDir> ethLagIntfStatusDir;
    Mox::Ptr<const Kelp::KelpVlanXlateStatusDir> kelpVlanMappingStatusDir;
    Mox::Ptr<Bridging::VlanXlateStatusDir> vlanXlateStatusDir;
    Mox::Ptr<const Constants> constants;
    Mox::Ptr<const Kelp::Status> kelpStatus;
    Mox::Ptr<const KelpStatusCacheDir> kelpStatusCache;
    Mox::Ptr<AgentSm> agentSm;
    Mox::Ptr<VlanBacklogDir> topoAgentDirtyVlanBacklog;

    bool operator==(const Inputs&) const = default;
  };

  explicit VlanMappingXactSm(const Inputs& inputs);
  void moxExpose(Mox::Operations& operations) override;

  MOX_INPUTS();
  MOX_INPUT(vlanXlateStatusDir);
  MOX_INPUT(constants);
  MOX_INPUT(kelpStatusCache);
  MOX_INPUT(agentSm);

  // ---- VlanMappingXactSm.cpp: the inputs, and the requests ----

  MOX_REACTOR(kelpVlanMappingStatusDir, MoxKelpVlanMappingStatusDir,
              const Kelp::KelpVlanXlateStatusDir);
  MOX_REACTORS(xlateStatus, IntfId, MoxXlateStatus, const Bridging::VlanXlateStatus);
  MOX_REACTOR(kelpStatus, MoxKelpStatus, const Kelp::Status);
  MOX_FIELD(portMapVersionNumberHandled, U32);
  void handlePortMapVersion();

  /// The main client hands back each VLAN that it has served, whose members may have changed.
  MOX_REACTOR(topoAgentDirtyVlanBacklog, MoxTopoAgentDirtyVlanBacklog, VlanBacklogDir);
  void handleTopoAgentDirtyVlan();
  /// Tells the machine that an ingress translation has come or gone, which must follow its VLAN.
  void ingressPairingIs(IntfId intfId, Pairing pairing, bool present);
  /// Tells it the tag of an ingress native mapping, which must follow the topology of that tag.
  void ingressNativeTagIs(IntfId intfId, Bridging::VlanIdOrNone old, Bridging::VlanIdOrNone tag);

  /// A port that comes into the main client's LAG backlog, or leaves it, may have joined or left a
  /// port-channel, whose state then decides for its native mapping.
  MOX_REACTOR(agentLagBacklogDir, MoxAgentLagBacklogDir, const LagBacklogDir);
  void handleAgentLagBacklog(IntfId port);

  MOX_FIELD(xactConfigApp, Mox::Ptr<XactConfigApp>);
  MOX_REACTOR(xactStatusApp, MoxXactStatusApp, XactStatusApp);
  /// The tags whose request must be posted again.
  MOX_OWNED(vlanBacklogDir, VlanBacklogDir);
  MOX_OWNED(vlanMappingCodef, VlanMappingCodef);
  /// Always empty: a translation makes no port an egress member of its tag.
  MOX_FIELD(portEgressBitVector, Mox::Ptr<const BitVector>);
  void doCreateXactConfig(VlanId vlanId);
  void handleXactStatus(Bridging::VlanIdOrAnyOrNone vlanId);

  // ---- TagVectors.cpp: a tag's three vectors, which come together and then stay ----

  MOX_VALUES(ingressVlanTagPortBitVector, IngressVlanTagPortBitVector, VlanId, Mox::Ptr<BitVector>);
  MOX_VALUES(egressVlanTagPortBitVector, EgressVlanTagPortBitVector, VlanId, Mox::Ptr<BitVector>);
  MOX_VALUES(blockedVlanPortBitVector, BlockedVlanPortBitVector, VlanId, Mox::Ptr<BitVector>);

  /// Sets or clears the port's bits for the tag, and queues the tag. `vlan` is none for a native
  /// mapping. Returns false for a port that has no system port id.
  bool doUpdateDot1qTagOnIntf(IntfId intfId, VlanId vlanTag, Bridging::VlanIdOrNone vlan, bool add,
                              VlanMappingDirectionType dir);

  // ---- Verify.cpp ----

  /// Stops the process unless the vectors and what is published agree with the input.
  void doVerify();

 private:
  class MembershipMemo;
  class Verifier;

  struct IngressTranslation {
    VlanId vlan;
    IntfId intfId;
    VlanId tag;

    auto operator<=>(const IngressTranslation&) const = default;
  };

  void handleInitialized();
  void doAdoptPublishedStatus();
  void doFollowVlan(VlanId vlan);

  /// The VLAN's topology waits for the tag's next request before it publishes a port state: the
  /// tag's admission follows that VLAN.
  void doHoldUp(VlanId vlan, VlanId tag);
  void doAllocateTagVectors(VlanId vlanTag);
  void doClearTagVectors();
  bool isHwMember(SpId spId, VlanId vlan);

  /// Ordered by VLAN, so that a VLAN's own are found without a look at any other.
  std::set<IngressTranslation> ingressTranslations_;
  /// The ports whose ingress native mapping programs each tag, ordered by tag.
  std::set<std::pair<VlanId, IntfId>> ingressNatives_;
  MembershipMemo* membershipMemo_ = nullptr;
};

/// While one lives, `isHwMember` works out each VLAN's members only once. It is for a pass over
/// many translations, during which no input changes.
class VlanMappingXactSm::MembershipMemo {
 public:
  explicit MembershipMemo(VlanMappingXactSm& sm)
      : sm_(sm), outer_(std::exchange(sm.membershipMemo_, this)) {}
  MembershipMemo(const MembershipMemo&) = delete;
  MembershipMemo& operator=(const MembershipMemo&) = delete;
  ~MembershipMemo() { sm_.membershipMemo_ = outer_; }

  const BitVector& members(VlanId vlan);

 private:
  VlanMappingXactSm& sm_;
  MembershipMemo* const outer_;
  Mox::Table<VlanId, Mox::Ptr<const BitVector>> members_;
};

}  // namespace Hardware::KelpTopo
