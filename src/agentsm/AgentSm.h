// The main state machine: it turns VLANs, LAGs and spanning-tree state into the main client's
// requests, and their completions into published port states and MAC flushes.
//
//   state database -> reactor -> backlog -> processor -> request -> writer
//                     published state, MAC flushes  <-  completion
//
// This is only its declaration, grouped by the folder that defines each operation; agent/
// constructs it. It owns its reactors, processors and working directories, which refer back to it
// by plain pointers. Any call that posts a request may be re-entered by that request's completion.
//
// Once it is idle, the chips and the published state follow from the present inputs alone. Only the
// LAG map ids and the record of what was last programmed survive a restart, in the persistent
// region.
#pragma once

#include <set>

#include "bridging/Config.h"
#include "bridging/Topology.h"
#include "fresco/FrescoMemory.h"
#include "interrupts/InterruptStatus.h"
#include "kelp/HostFlush.h"
#include "kelp/VlanFapConfig.h"
#include "kelp/VlanTrans.h"
#include "lag/Config.h"
#include "topolib/TopologyLibrary.h"
#include "types/ClientCodef.h"
#include "types/KelpStatusCache.h"
#include "types/LagMapId.h"
#include "types/ShadowSizes.h"
#include "types/Stats.h"
#include "types/VlanBacklogDir.h"
#include "types/XactTopoState.h"

namespace Kelp::Interrupts {
class AgentInterruptData;
class KelpHandlerSm;
}  // namespace Kelp::Interrupts

namespace Hardware::KelpTopo {

class CondensedFlushRequest;
class DirtyTopo;
class DirtyTopoDir;
class EthPhyIntfLagConfigSm;
class FlushSm;
class LagBacklogDir;
class LagCodef;
class LagConfigDir;
class LagMapIdShadow;
class LagStatusCodef;
class LagVlanDir;
class PortVlanDir;
class TopoBacklogDir;
class TopoCodef;
class TopoSchanSm;
class TopoShadow;
class TopoToVlanMap;
class VlanCodef;
class VlanConfigSm;

class AgentSm : public Mox::PtrInterface {
 public:
  using IntfId = Fabra::IntfId;
  using VlanId = Bridging::VlanId;

  // ---- agent/: construction and initialisation ----

  struct Inputs {
    Mox::Ptr<const Constants> constants;
    Mox::Ptr<const Bridging::Config> brConfig;
    Mox::Ptr<const Bridging::Topology::Config> brTopoConfig;
    Mox::Ptr<Bridging::Topology::Inst::Status> brTopoStatus;
    Mox::Ptr<Topology::Library::LibState> topoLibState;
    Mox::Ptr<const Lag::Input::Config> lagInputConfig;
    /// Its clock also times the other processors and the flushes.
    ClientPlumbing plumbing;
    Mox::Ptr<XactTopoStateConfigDir> xactTopoStateConfigDir;
    Mox::Ptr<XactTopoStateStatusDir> xactTopoStateStatusDir;
    Mox::Ptr<const Kelp::Status> kelpStatus;
    Mox::Ptr<const ::Kelp::Interrupts::KelpInterruptStatus> fapInterruptStatus;
    Mox::Ptr<KelpStatusCacheDir> kelpStatusCacheDir;
    /// The agent keeps the writer for longer than this machine.
    TopoSchanSm* topoSchanSm;
    Mox::Ptr<KelpTopoMiscStats> kelpTopoMiscStats;
    Mox::Ptr<KelpTopoPerfStats> kelpTopoPerfStats;
    Mox::Ptr<KelpMact::HostFlushRequestDir> hostFlushRequestDir;
    Mox::Ptr<const KelpMact::HostFlushReportDir> hostFlushReportDir;
    Mox::Ptr<FrescoLib::FrescoMemory> frescoMemory;
    U32 topoShadowFrescoBase;
    Mox::Ptr<const Kelp::VcableVlanTrans> vCableStatus;
    Mox::Ptr<VlanBacklogDir> backlogForVlanMapping;
    Mox::Ptr<VlanFapConfigDir> vlanFapConfigDir;

    bool operator==(const Inputs&) const = default;
  };

  /// Binds the reactors, which do nothing yet: `doAttachEthIntfStatusDir` sets the machine going.
  explicit AgentSm(const Inputs& inputs);
  void handleInitialized();
  void moxExpose(Mox::Operations& operations) override;

  MOX_INPUTS();
  MOX_INPUT(constants);
  MOX_INPUT(xactTopoStateConfigDir);
  MOX_INPUT(fapInterruptStatus);
  MOX_INPUT(kelpStatusCacheDir);
  MOX_INPUT(topoSchanSm);
  MOX_INPUT(kelpTopoMiscStats);
  MOX_INPUT(kelpTopoPerfStats);
  MOX_INPUT(hostFlushRequestDir);
  MOX_INPUT(hostFlushReportDir);
  MOX_INPUT(frescoMemory);
  MOX_INPUT(topoShadowFrescoBase);
  MOX_INPUT(backlogForVlanMapping);
  MOX_INPUT(vlanFapConfigDir);
  const Mox::Clock* clock() const { return inputs_.plumbing.clock.get(); }

  MOX_FIELD(initialized, bool);
  MOX_FIELD(xactConfigApp, Mox::Ptr<XactConfigApp>);

  // ---- Defined below: what every folder asks about a port ----

  /// Whether the port is one that the agent programs; traces when it isn't.
  bool isGen2PlusPort(IntfId intf) const;
  /// The same question, answered with the port's place.
  const KelpStatusCache* gen2PlusPort(IntfId intf) const;
  bool isPetraPort(IntfId intf) const;
  SpId intfIdToSpId(IntfId intf) const { return kelpStatusCacheDir()->intfIdToSpId(intf); }

  /// The port-channel that the port is configured into, if any.
  IntfId configuredLag(IntfId port) const;
  /// Whether the port's forwarding model makes it act on its own, whatever its LAG.
  bool overridesLag(IntfId port) const;
  /// Whether the port's configured LAG membership is in force.
  bool isIntfLagMemberActive(IntfId port) const {
    return configuredLag(port) && !overridesLag(port);
  }
  /// The port-channel that the port is an active member of by the input, if any.
  IntfId activeLag(IntfId port) const {
    return isIntfLagMemberActive(port) ? configuredLag(port) : IntfId();
  }

  // ---- Defined below: the vectors that a computation of a VLAN builds anew ----

  /// One of those collections, named where it is declared: its look-up, its setter, and what makes
  /// an empty vector of its size.
  struct VlanVectors {
    BitVector* (AgentSm::*find)(const VlanId&) const;
    void (AgentSm::*keep)(const VlanId&, Mox::Ptr<BitVector>);
    Mox::Ptr<BitVector> (Constants::*make)() const;
  };
  /// Makes the VLAN's vector if it is missing; returns whether it did.
  bool doMake(const VlanVectors& vectors, VlanId vlan);
  /// Makes the VLAN's vector if it is missing, else clears it: it is empty either way.
  BitVector& doEmpty(const VlanVectors& vectors, VlanId vlan);

  // ---- backlog/: the children that defer work ----

  MOX_OBJECTS(vlanConfigSm, VlanConfigSm, VlanId, VlanConfigSm);
  MOX_OBJECTS(ethPhyIntfLagConfigSm, EthPhyIntfLagConfigSm, IntfId, EthPhyIntfLagConfigSm);

  MOX_OWNED(lagStatusCodef, LagStatusCodef);
  MOX_OWNED(vlanCodef, VlanCodef);
  MOX_OWNED(topoCodef, TopoCodef);
  MOX_OWNED(lagCodef, LagCodef);

  MOX_OWNED(topoBacklogDir, TopoBacklogDir);
  MOX_OWNED(lagBacklogDir, LagBacklogDir);
  /// The backlog of `lagStatusCodef`: ports whose hardware STP state must be decided again.
  MOX_VALUES(dirtyLagMember, DirtyLagMember, IntfId, bool);

  void doScheduleVlanBacklogProcessing();
  void doScheduleTopoBacklogProcessing();
  void doScheduleLagBacklogProcessing();
  void doScheduleLagStatusBacklogProcessing();

  // ---- membership/: which ports are in a VLAN, and which send it tagged ----

  class MoxBrConfig;
  class MoxLagInputConfig;
  class MoxKelpStatus;
  class MoxVlanBacklogDir;
  class MoxEthIntfStatusDir;
  class MoxIntfMirrorStatus;
  class MoxLagStatus;
  class MoxVCableStatus;

  MOX_REACTOR(brConfig, MoxBrConfig, const Bridging::Config);
  MOX_REACTOR(lagInputConfig, MoxLagInputConfig, const Lag::Input::Config);
  MOX_REACTOR(kelpStatus, MoxKelpStatus, const Kelp::Status);
  MOX_REACTOR(vlanBacklogDir, MoxVlanBacklogDir, VlanBacklogDir);
  MOX_REACTOR(ethIntfStatusDir, MoxEthIntfStatusDir, const Interface::EthIntfStatusDir);
  MOX_REACTORS(intfMirrorStatus, IntfId, MoxIntfMirrorStatus, const Interface::EthIntfStatus);
  MOX_REACTORS(lagStatus, IntfId, MoxLagStatus, const Kelp::LagStatus);
  MOX_REACTOR(vCableStatus, MoxVCableStatus, const Kelp::VcableVlanTrans);

  // The port map.
  MOX_FIELD(portMapVersionNumberHandled, U32);
  void handlePortMapVersion();
  void doRebuildKelpStatusCache();

  // The inputs. A handler without a key replays its input.
  void handleVlanConfig(VlanId vid);
  void handleVlanConfig();
  void handleEthPhyIntfLagConfig(IntfId intfId);
  void handleEthPhyIntfLagConfig();
  /// Watches the directory, and the first time initialises the machine.
  void doAttachEthIntfStatusDir(const Interface::EthIntfStatusDir* dir);
  void handleEthIntfStatusDir();
  void handleEthIntfStatus(IntfId intfId);
  void handleEthIntfStatus();
  void handleVlanBacklog(VlanId vlanId);

  // A VLAN's members by system port id and by LAG map id; a port's and a LAG's VLANs by id.
  MOX_VALUES(vlanPortBitVector, VlanPortBitVector, VlanId, Mox::Ptr<BitVector>);
  MOX_VALUES(vlanLagPortBitVector, VlanLagPortBitVector, VlanId, Mox::Ptr<BitVector>);
  static constexpr VlanVectors memberPorts{
      &AgentSm::vlanPortBitVector, &AgentSm::vlanPortBitVectorIs, &Constants::newPortVector};
  static constexpr VlanVectors memberLags{
      &AgentSm::vlanLagPortBitVector, &AgentSm::vlanLagPortBitVectorIs, &Constants::newLagVector};
  MOX_VALUES(portVlanBitVector, PortVlanBitVector, IntfId, Mox::Ptr<BitVector>);
  MOX_VALUES(portLagVlanBitVector, PortLagVlanBitVector, IntfId, Mox::Ptr<BitVector>);
  void doInitVlanPortBitVectorPerVlan(VlanId vlan);
  void doInitPortVlanBitVector(bool queueAllVlans);
  void doMaybeCreateMemberVectors(VlanId vlan);
  /// The VLANs of a port or a port-channel; none at first.
  BitVector& vlansOf(IntfId intf);
  /// Sets an interface's bit in a VLAN's ports or its LAGs: a port-channel's is its LAG map id, a
  /// port's its system port id, and one without an id has none.
  void doSetIntfBit(BitVector& ports, BitVector& lags, IntfId intf) const;

  // What the VLAN processor does for a VLAN, in this order.
  Mox::Ptr<BitVector> doCalculateHwPortBitVector(VlanId vlan);
  Mox::Ptr<BitVector> doUpdateVlanPortTagBitVector(VlanId vlan) const;
  void doProgramPortVlanInHw(VlanId vlan, const Mox::Ptr<BitVector>& hwPortBits,
                             const Mox::Ptr<BitVector>& tagBits, bool verify);
  void doUpdateVlanFapMapping(VlanId vlanId, bool update);
  void doExpandLagPorts(BitVector& portBits, const BitVector& lagBits, bool isTopo,
                        VlanId vlan) const;
  /// Takes out the active members of those port-channels in lagBits that don't forward in the
  /// VLAN's topology: a member forwards as its port-channel does, whatever the topology lists for
  /// the port itself.
  void doClearLagMembers(BitVector& portBits, const BitVector& lagBits, VlanId vlan) const;

  // LAG map ids.
  MOX_OWNED(lagMapIdPool, LagMapIdPool);
  LagMapId lagIntfIdToMappedId(IntfId lag) const {
    return lagMapIdPool()->lagIntfIdToMappedId(lag);
  }
  IntfId lagMappedIdToIntfId(LagMapId id) const { return lagMapIdPool()->lagMappedIdToIntfId(id); }
  void handleLagMapId(IntfId intf);
  void doMaybeAllocateLagMapId(IntfId intf);
  void releaseLagMapId(IntfId intf);
  /// Hands the ids that are ready to the port-channels that wait, in the order in which they asked.
  void doServeWaitingLags();
  /// Once the port map's LAG membership has been replayed, or the LAG backlog has run dry: a
  /// port-channel that holds an id without an active member gives it back. One restored at start-up
  /// may, and so may one that kept its id for a member still to be processed, which then went
  /// elsewhere.
  void doReleaseIdleLagMapIds();

  // The LAG mask: a VLAN's clear bits are active LAG members that are in it only as themselves.
  MOX_VALUES(lagPortBitVector, LagPortBitVector, VlanId, Mox::Ptr<BitVector>);
  /// LAG membership as last processed, and what it takes to undo that processing for a port.
  MOX_OWNED(lagConfigDir, LagConfigDir);
  MOX_VALUES(oldLag, OldLag, IntfId, IntfId);
  /// The ports whose LAG input has changed since they were last processed, also where it has
  /// changed back: the input decides which of a VLAN's members act for a port-channel, so a VLAN
  /// computed meanwhile may carry the port as neither its old nor its new membership has it.
  MOX_VALUES(lagInputChanged, LagInputChanged, IntfId, bool);
  MOX_OWNED(oldLagVlan, LagVlanDir);
  MOX_OWNED(oldPortVlan, PortVlanDir);
  void doUpdateLagPortBitVector(IntfId portIntfId, bool updateBacklog);
  void doUpdateLagPortBitVectorForIntf(IntfId portIntfId, IntfId lagOrPortIntfId,
                                       const BitVector* vlanBitVector, bool add,
                                       bool updateBacklog);
  void doInitLagPortBitVector(bool updateBacklog);
  /// All bits set at first.
  BitVector& lagMaskOf(VlanId vlan);
  /// Returns the port-channel that the port was in, if any, whose map id is left as it is.
  IntfId doUndoLagMembership(IntfId port, bool updateBacklog);
  void doApplyLagMask(IntfId port, IntfId lag, bool updateBacklog);

  // Ports that are tagged whatever their membership: mirror destinations and virtual cables.
  /// The mux VLAN last given to the writer for each virtual-cable port.
  MOX_VALUES(muxIdDir, MuxIdDir, IntfId, U16);
  void updateTxTagTableForMirror(IntfId destPortId, bool addFlag, bool verify);
  void verifyMirrorStatus(IntfId destPortId);
  void updateTxTagTableForVCable(IntfId vcPortId, U16 muxId, bool addFlag, bool verify);
  void handleVCableEve(IntfId intfId);
  void handleVCableEve();
  void verifyVCableStatus(IntfId vcPortId);
  void doFollowVCable(IntfId port, bool verify);
  /// Withdraws those that `next` puts elsewhere, while the cache still has their old places.
  void doWithdrawTagsOfMovingPorts(const KelpStatusCacheDir& next);
  static bool isMirrorDestination(const Interface::EthIntfStatus& status);

  // ---- topology/: which ports forward, and when their states are published ----

  class MoxBrTopoConfig;
  class MoxBrTopoStatus;
  class MoxDirtyTopoDir;
  class MoxTopoConfig;
  class MoxTopoStatus;

  MOX_REACTOR(brTopoConfig, MoxBrTopoConfig, const Bridging::Topology::Config);
  MOX_REACTOR(brTopoStatus, MoxBrTopoStatus, Bridging::Topology::Inst::Status);
  MOX_REACTOR(dirtyTopoDir, MoxDirtyTopoDir, DirtyTopoDir);
  MOX_REACTORS(topoConfig, Mox::Name, MoxTopoConfig, const Bridging::Topology::TopoConfig);
  MOX_REACTORS(topoStatus, Mox::Name, MoxTopoStatus, const Bridging::Topology::Inst::TopoStatus);

  /// Lets the per-port reactors that were built before the initialisation catch up.
  void doInitTopoPortReactors();
  /// For a new port map, which changes whose states wait for the chips, and what they wait for.
  void doReplayTopoPortStates();
  void handleTopoConfig(const Mox::Name& topoName);
  void handleTopoConfig();
  /// Marks the topology and arms its processor.
  void doQueueTopo(const Mox::Name& topoName);
  /// No VLAN of the topology is queued, or has a request in flight.
  bool areVlansSettled(const Mox::Name& topoName) const;

  MOX_OWNED(topoToVlanMap, TopoToVlanMap);
  /// Which of the sets in `topoToVlanMap` holds a VLAN.
  MOX_VALUES(mappedTopo, MappedTopo, VlanId, Mox::Name);
  void handleVidToTopoMap(VlanId vid);
  void handleVidToTopoMap();

  // The ports and the LAGs that forward in a VLAN's topology.
  MOX_VALUES(topoPortBitVector, TopoPortBitVector, VlanId, Mox::Ptr<BitVector>);
  MOX_VALUES(topoLagPortBitVector, TopoLagPortBitVector, VlanId, Mox::Ptr<BitVector>);
  static constexpr VlanVectors forwardingPorts{
      &AgentSm::topoPortBitVector, &AgentSm::topoPortBitVectorIs, &Constants::newPortVector};
  static constexpr VlanVectors forwardingLags{
      &AgentSm::topoLagPortBitVector, &AgentSm::topoLagPortBitVectorIs, &Constants::newLagVector};
  void doInitTopoPortBitVectorPerVlan(VlanId vlanId);
  void doDeleteTopoPortBitVectors(VlanId vlan);
  /// Whether the VLAN's topology lists the port in any state but forwarding; for an active LAG
  /// member, whether it lists the port-channel so.
  bool isListedAsBlocked(VlanId vlan, IntfId port) const;

  void handleDirtyTopo(const Mox::Name& topoName);
  void doRecordTopoPortStates(const Bridging::Topology::TopoConfig& topo, DirtyTopo& dirty) const;
  /// The chips hold the VLAN as it was last computed.
  void doUpdateTopoPortStatus(VlanId vlan);
  /// Publishes the topology's recorded states if this was the last VLAN that they waited for.
  void doStopAwaitingVlan(const Mox::Name& topoName, VlanId vlan);
  /// VLAN translation adds the tags that follow a VLAN to the dirty record of the VLAN's topology,
  /// and tells here when their requests have completed.
  void doStopAwaitingTag(VlanId tag);
  /// Publishes the recorded states of a topology that awaits no VLAN, unless it still awaits a tag.
  void doFinishDirtyTopo(const Mox::Name& topoName, DirtyTopo& dirty);
  /// Publishes the port states of a topology that has no VLAN to wait for.
  void doPublishTopoPortStates(const Mox::Name& topoName);
  /// A port has joined or left a port-channel: the states recorded for it and for the
  /// port-channels no longer hold for the VLANs that they wait for, and are worked out again.
  void doWithdrawRecordedStates(IntfId port, IntfId formerLag, IntfId lag);
  /// The ports, and their port-channels of before and after, whose change of LAG membership by
  /// the input is still to be processed, also where the input has taken it back: the VLANs
  /// computed since it came may carry them otherwise than both before and after.
  std::set<IntfId> intfsAwaitingLagChange() const;
  /// Publishes the states that the topologies held back for LAG changes, as far as those have
  /// turned out to be none.
  void doFinishHeldTopos();

  /// The one hardware topology in use. It blocks only ports that wait to join their LAG.
  static constexpr U32 hwStpTopoId = 0;
  void doSetStpState(IntfId intf);
  void doSetStpState();
  /// Lets a place that no port with a name holds forward again, unless a request for it is still
  /// out: its completion comes back here.
  void doClearStpBlock(SpId spId);

  // ---- completion/: what follows the chips, what survives a restart, and repair ----

  using MoxXactStatusApp = XactStatusReactor<XactStatusApp, AgentSm>;
  class MoxXactTopoStateStatusDir;
  class MoxInterruptData;

  MOX_REACTOR(xactStatusApp, MoxXactStatusApp, XactStatusApp);
  MOX_REACTOR(xactTopoStateStatusDir, MoxXactTopoStateStatusDir, XactTopoStateStatusDir);
  void handleXactStatus(Bridging::VlanIdOrAnyOrNone vlanId);
  void doOnHwProgrammingDone(Bridging::VlanIdOrAnyOrNone key);
  void handleXactTopoStateStatus(U32 spId);

  // The persistent records.
  MOX_OWNED(topoShadow, TopoShadow);
  MOX_OWNED(lagMapIdShadow, LagMapIdShadow);
  /// Stops the process if this machine's blocks of the region are damaged or were written for other
  /// sizes. It writes nothing, and runs before the writer, whose own block lies behind them.
  static void checkShadows(const FrescoLib::FrescoMemory& memory, U32 base,
                           const ShadowSizes& sizes);
  void doInitKelpTopoShadow();
  void doInitLagMapIdShadow();
  void doPopulateTopoPortPreShadow(VlanId vlan, bool verify);
  void doPopulateTopoPortPostShadow(VlanId vlan, bool verify);
  /// Takes out of the pre-programming record the members that the writer has left out of the
  /// chips: such a port, and a port-channel all of whose ports it has left out.
  void doLeaveOutOfPreShadow(VlanId vlan, const BitVector& heldOut);
  /// Enters the ports that `next` puts elsewhere under their new ids too.
  void doRecordMovingPorts(const KelpStatusCacheDir& next);
  void doPopulateLagMapIdShadow(LagMapId id, IntfId intfId);
  void doClearLagMapIdShadow(LagMapId id);
  /// For an id that has been released: its entry keeps naming the port-channel while the records
  /// still hold its bit, and is cleared once none does. Tells whether a flush is owed under it.
  bool doReleaseLagMapIdShadow(LagMapId id);
  /// The VLAN's records, or every VLAN's, may have let go of bits: the entries of released ids
  /// that no VLAN holds back any more are cleared, and those ids may be handed out again.
  void doLetGoLagMapIdShadow(Bridging::VlanIdOrNone vlan);

  // Recovery after a restart.
  void doInitLagMapIdQueueFromShadow();
  void doInitFromHwShadow();

  // MAC flushes. More than so many for one port, or for one VLAN, become one for all of it.
  MOX_FIELD(thresholdForFlushPort, U16, 5);
  MOX_FIELD(thresholdForFlushVlan, U16, 5);
  MOX_OWNED(condensedFlushRequest, CondensedFlushRequest);
  MOX_OWNED(flushSm, FlushSm);
  /// Only records the flush.
  void processFlushRequest(Bridging::VlanIdOrNone vid, IntfId intf, KelpTopoFlushTypes flushType);
  /// Records the flush and arms the driver.
  void doRequestFlush(Bridging::VlanIdOrNone vid, IntfId intf, KelpTopoFlushTypes flushType);
  /// At a clean stop, while the machine is still whole: what is condensed lies nowhere else, so the
  /// driver writes all of it before the machine goes.
  void moxZombieIs(bool zombie) override;

  // The verify pass, which only an outside tool starts.
  MOX_FIELD(verifyEnabled, bool);
  /// Whether a change is on its way to the VLAN, so that what follows from it is rightly behind.
  bool isVlanChanging(VlanId vlan) const;
  void doVerify();
  void doVerifyVlanPortMembership(VlanId vlan, const BitVector& bitVector) const;

  // Rewriting a FAP's tables after a memory error.
  MOX_REACTOR(interruptData, MoxInterruptData, ::Kelp::Interrupts::AgentInterruptData);
  MOX_FIELD(interruptQuietPeriod, Mox::Seconds, 300.0);
  MOX_OWNED(fapHandlerSm, ::Kelp::Interrupts::KelpHandlerSm);
  void doInitInterruptData();
  void handleInterrupt(const ::Kelp::Interrupts::KelpInterruptData& data);
};

// These run for every member of every VLAN, so they are inline.

inline bool AgentSm::isGen2PlusPort(IntfId intf) const {
  if (kelpStatusCacheDir()->kelpStatusGen2PlusHas(intf)) return true;
  MOX_TRACE(5, "Interface ", intf, " is NOT Gen2Plus (Arad/Jericho) port");
  return false;
}

inline const KelpStatusCache* AgentSm::gen2PlusPort(IntfId intf) const {
  return isGen2PlusPort(intf) ? kelpStatusCacheDir()->kelpStatusGen2Plus(intf) : nullptr;
}

inline bool AgentSm::isPetraPort(IntfId intf) const {
  const bool petra = kelpStatusCacheDir()->kelpStatusPetraHas(intf);
  MOX_TRACE(5, "Interface ", intf, petra ? " is Petra port" : " is NOT Petra port");
  return petra;
}

inline Fabra::IntfId AgentSm::configuredLag(IntfId port) const {
  const Lag::EthPhyIntfLagConfig* config = lagInputConfig()->phyIntf(port);
  return config ? config->lagId() : IntfId();
}

inline bool AgentSm::overridesLag(IntfId port) const {
  const Interface::EthIntfStatus* status = ethIntfStatusDir()->intfStatus(port);
  return status && Interface::overridesLag(status->forwardingModel());
}

inline bool AgentSm::doMake(const VlanVectors& vectors, VlanId vlan) {
  if ((this->*vectors.find)(vlan)) return false;
  (this->*vectors.keep)(vlan, (constants()->*vectors.make)());
  return true;
}

inline BitVector& AgentSm::doEmpty(const VlanVectors& vectors, VlanId vlan) {
  if (!doMake(vectors, vlan)) (this->*vectors.find)(vlan)->doClear();
  return *(this->*vectors.find)(vlan);
}

inline void AgentSm::doSetIntfBit(BitVector& ports, BitVector& lags, IntfId intf) const {
  if (isIntfLag(intf)) {
    if (const LagMapId id = lagIntfIdToMappedId(intf); !id.isNull()) lags.doSet(id.value());
  } else if (const SpId spId = intfIdToSpId(intf)) {
    ports.doSet(spId);
  }
}

}  // namespace Hardware::KelpTopo
