// The hardware writer: the one way by which a table entry reaches the chips.
//
// It merges the clients' requests for a VLAN (see Xact.h), compares the result with the shadows,
// and puts the entries that differ on the command ring as one batch. Nothing is merged until every
// client has replayed its state, so a restart disturbs no entry that is already right. It also
// writes the STP tables, and keeps mirror, virtual-cable and recirculation ports tagged.
//
// Held-out ports. A mirror destination, or a virtual-cable port of the VLAN, is tagged in the VLAN
// whatever the clients ask, and can't also be a member that the merged request tags. The writer,
// and nobody else, leaves such a port out of the VLAN's ingress and egress entries for as long as
// that lasts, and programs every other port and the tag entry as asked. Only a merge for a request
// of the main client (`XactConfig::forMainClient`) lets a port back in, because the main client's
// records must know every port that carries the VLAN in order to flush it when it leaves; another
// client's request keeps out those that are out. The main client hears of them in two ways:
//
// - The completion of each VLAN names the ports held out of it (`XactStatus::heldOutPorts`), and
//   the main client counts them as gone from the VLAN.
// - When they change without a request of the main client, by a role that comes or goes or by
//   another client's request, the writer names the VLAN in the main client's completion for VLAN
//   none (`XactStatus::vlansToAskAgain`), and the main client posts again for it.
//
// The rules are in HeldOutPorts.cpp.
//
// A completion runs the clients' handlers, which may enter the writer again. The shadows survive
// it; its destruction writes nothing, and what is still on the ring is made good by the download
// with which the next writer starts.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "hwtables/HwVlans.h"
#include "schanaccel/CmdRingSm.h"
#include "schanaccel/LightDownloadSm.h"
#include "types/PortMapVersion.h"
#include "types/Stats.h"
#include "types/XactTopoState.h"
#include "writer/AppVlanBitVectors.h"
#include "writer/ShadowBlock.h"

namespace Hardware::KelpTopo {

class TopoSchanHwCompletionSm;

/// A recirculation port, and the place at which it is tagged.
class RecircPortInfo : public Mox::Entity {
 public:
  RecircPortInfo(Kelp::RecircPort recircPort, Kelp::PortMap portMap)
      : recircPort_(recircPort), portMap_(portMap) {}

  MOX_CONSTANT(recircPort, Kelp::RecircPort);
  MOX_CONSTANT(portMap, Kelp::PortMap);
  MOX_ARGUMENTS(portMap());
};

class TopoSchanSm : public Mox::PtrInterface {
  using VlanId = Bridging::VlanId;
  using FapId = SchanAccel::FapId;

  class MoxXactConfigDir;
  class MoxXactConfigAppDir;
  class MoxXactConfigApp;
  class MoxXactTopoStateConfigDir;
  class MoxCoprocessorStatus;
  class MoxAppConfigReplayStatus;
  using MoxXactStatusDir = XactStatusReactor<XactStatusDir, TopoSchanSm>;
  using MoxKelpStatus = PortMapReactor<TopoSchanSm>;
  friend MoxXactStatusDir;
  friend MoxKelpStatus;

 public:
  struct Inputs {
    Mox::Name name;
    Mox::Ptr<const Constants> constants;
    Mox::Ptr<XactConfigDir> xactConfigDir;
    Mox::Ptr<XactStatusDir> xactStatusDir;
    Mox::Ptr<XactConfigAppDir> xactConfigAppDir;
    Mox::Ptr<XactStatusAppDir> xactStatusAppDir;
    Mox::Ptr<XactTopoStateConfigDir> xactTopoStateConfigDir;
    Mox::Ptr<XactTopoStateStatusDir> xactTopoStateStatusDir;
    Mox::Ptr<const Kelp::Status> kelpStatus;
    Mox::Ptr<const SchanAccel::CoprocessorStatus> coprocessorStatus;
    Mox::Ptr<KelpTopoMiscStats> kelpTopoMiscStats;
    /// Must be ready.
    Mox::Ptr<FrescoLib::FrescoMemory> frescoMemory;
    /// Where the writer's block begins in that region.
    U32 hwShadowFrescoBase = 0;
    Mox::Ptr<AppConfigReplayStatus> appConfigReplayStatus;
    /// Times the command ring and the downloads.
    Mox::Ptr<Mox::Clock> clock;

    bool operator==(const Inputs&) const = default;
  };

  static constexpr U32 cmdRingSize = 1'433'600;

  explicit TopoSchanSm(Inputs inputs);

  /// Tags a port in every VLAN, or withdraws that where nothing else wants the port tagged. With
  /// `verify`, an entry that would change stops the process.
  void doWriteVlanTagForMirrorDest(SpId spId, Kelp::FapId fapId, Kelp::FapPortId fapPortId,
                                   bool add, bool verify);
  /// The same in the VLAN `muxId` alone. 0 is ignored, and more than 4094 is a range error.
  void doWriteVlanTagForVCable(SpId spId, Kelp::FapId fapId, Kelp::FapPortId fapPortId, U16 muxId,
                               bool add, bool verify);
  /// The VLANs that have an ingress or egress member in the shadows, or a tag bit that the ports
  /// with a role don't account for.
  Mox::Ptr<HwVlans> getProgrammedVlans() const;
  /// Whether the shadows have either STP table blocking the port in hardware topology 0, or can't
  /// tell, as for a port whose ingress entry no download restores until it is written. A port on no
  /// FAP that the writer programs is never blocked.
  bool isStpBlocked(SpId spId) const;
  /// The ports for which that holds, by system port id.
  Mox::Ptr<BitVector> stpBlockedPorts() const;

  MOX_INPUTS();
  MOX_INPUT(name);
  MOX_INPUT(constants);
  MOX_INPUT(xactStatusAppDir);
  MOX_INPUT(xactTopoStateStatusDir);
  MOX_INPUT(kelpTopoMiscStats);
  MOX_INPUT(frescoMemory);
  MOX_INPUT(hwShadowFrescoBase);
  MOX_INPUT(clock);
  MOX_REACTOR(xactConfigDir, MoxXactConfigDir, XactConfigDir);
  MOX_REACTOR(xactStatusDir, MoxXactStatusDir, XactStatusDir);
  MOX_REACTOR(xactConfigAppDir, MoxXactConfigAppDir, XactConfigAppDir);
  MOX_REACTOR(xactTopoStateConfigDir, MoxXactTopoStateConfigDir, XactTopoStateConfigDir);
  MOX_REACTOR(kelpStatus, MoxKelpStatus, const Kelp::Status);
  MOX_REACTOR(coprocessorStatus, MoxCoprocessorStatus, const SchanAccel::CoprocessorStatus);
  MOX_REACTOR(appConfigReplayStatus, MoxAppConfigReplayStatus, AppConfigReplayStatus);
  MOX_REACTORS(xactConfigApp, AppId, MoxXactConfigApp, XactConfigApp);

  MOX_OWNED(attachedCoprocessor, SchanAccel::CoprocessorStatus);
  MOX_OWNED(cmdRingConfig, SchanAccel::CmdRingConfig);
  MOX_OWNED(cmdRingStatus, SchanAccel::CmdRingStatus);
  MOX_OWNED(cmdRing, SchanAccel::SchanAccelCmdRing);
  MOX_OWNED(cmdRingSm, SchanAccel::CmdRingSm);
  MOX_OWNED(downloadSm, SchanAccel::LightDownloadSm);
  /// See `findShadow`.
  MOX_OWNED(hwShadow, SchanAccel::HwShadow);
  MOX_OBJECTS(appVlanBitVectors, AppVlanBitVectors, AppId, AppVlanBitVectors);
  MOX_OBJECTS(recircPortInfo, RecircPortInfo, Kelp::RecircPort, RecircPortInfo);
  MOX_OWNED(topoSchanHwCompletionSm, TopoSchanHwCompletionSm);

  /// The ports that are tagged whatever the clients ask: under a mux VLAN its virtual-cable ports,
  /// and under these keys the others. Read them by the names below.
  MOX_VALUES(vtPortBitVector, VtPortBitVector, U16, Mox::Ptr<BitVector>);
  static constexpr U16 mirroringIndex = 0;
  static constexpr U16 recircPortIndex = 4096;
  static constexpr U16 recircPortRemovalIndex = 4097;
  /// These three are there from the start.
  BitVector& mirrorDestPorts() const { return *vtPortBitVector(mirroringIndex); }
  BitVector& recircPorts() const { return *vtPortBitVector(recircPortIndex); }
  /// Recirculation ports that have gone, and whose tag bits haven't yet.
  BitVector& removedRecircPorts() const { return *vtPortBitVector(recircPortRemovalIndex); }
  /// Null for a VLAN that no virtual-cable port has as its mux VLAN.
  BitVector* vCablePorts(VlanId muxVlan) const { return vtPortBitVector(muxVlan.value()); }
  /// Whether the port is a mirror destination or one of the VLAN's virtual-cable ports.
  bool isMirrorOrVCablePort(VlanId vlan, SpId port) const {
    const BitVector* const cables = vCablePorts(vlan);
    return mirrorDestPorts().data(port) || (cables && cables->data(port));
  }

  /// The ring version of each withdrawal that is on its way to the chips.
  MOX_VALUES(mirrorCmdRingEnqVersion, MirrorCmdRingEnqVersion, SpId, U64);
  MOX_VALUES(vCableCmdRingEnqVersion, VCableCmdRingEnqVersion, SpId, U64);
  MOX_ORDERED_VALUES(dirtyRecircFap, DirtyRecircFap, FapId, bool);
  MOX_FIELD(portMapVersionNumberHandled, U32);
  /// The port-map version under whose numbers the recirculation ports are tagged: the main client
  /// merges under a version only once it is done.
  const PortMapStamp& recircPortsRetagged() const { return recircPortsRetagged_; }
  MOX_FIELD(validFapmask, SchanAccel::Fapmask);

 private:
  MOX_TRACE_FACILITY("TopoSchan");

  PortMapStamp recircPortsRetagged_{
      "the recirculation ports",
      "the writer retags the recirculation ports before the main client hears of a version"};

  /// What is to become of one FAP's tag bits in a range of VLANs. The vectors are its slices.
  struct Retag {
    FapId fap;
    Mox::Ptr<const BitVector> add = nullptr;
    Mox::Ptr<const BitVector> withdraw = nullptr;
    VlanId first{VlanId::first};
    VlanId last{VlanId::last};
    bool verify = false;
  };

  // TopoSchanSm.cpp
  void handleInitialized();
  void doBuildCmdRing();
  void handleCoprocessor(const Mox::String8& coprocessorName) const;
  void handleCoprocessor() const;
  void doEnqueue(SchanAccel::SchanCmds::Ptr batch);
  Mox::Ptr<BitVector> sliceOf(const BitVector& ports, FapId fap) const;
  SpId spIdOf(FapId fap, Kelp::FapPortId fapPortId) const;

  // Requests.cpp
  void handleClientXactConfig(XactConfigApp& client, VlanId vlan);
  bool isReplayDone() const;
  void handleReplayDone();
  void mergeAndProgramBitVectors(AppId app, VlanId vlan, bool verify);
  /// What the clients' last requests of the VLAN come to.
  RequestVectors mergedRequest(VlanId vlan) const;
  /// What they come to for one port.
  RequestBits mergedRequest(VlanId vlan, SpId port) const;
  void handleXactConfig(VlanId vlan);
  void handleXactStatus(Bridging::VlanIdOrAnyOrNone key);

  // VlanTables.cpp
  void doWriteVlanTables(VlanId vlan, const BitVector& portmap, const BitVector& portmapEgress,
                         const BitVector& portmapTag, bool verify, bool forMainClient);
  bool checkAndUpdateHwShadowVlan(FapId fap, VlanId vlan, const BitVector& portmap,
                                  const BitVector& portmapEgress, bool verify);
  bool checkAndUpdateHwShadowVlanTag(FapId fap, VlanId vlan, const BitVector& portmapTag,
                                     bool verify);
  void programVlanTables(TopoSchanCmds& cmds, FapId fap, VlanId vlan,
                         const Mox::Ptr<BitVector>& portmap,
                         const Mox::Ptr<BitVector>& portmapEgress);
  void programVlanTagTables(TopoSchanCmds& cmds, FapId fap, VlanId vlan,
                            const Mox::Ptr<BitVector>& portmapTag);

  // StpTables.cpp
  void handleXactTopoStateConfig(U32 spId);
  void doWriteStpTables(U32 spId, U32 topo, FapId fap, Kelp::FapPortId fapPortId, bool forwarding);
  bool isOnProgrammedFap(SpId spId) const;
  void doFindStpPortsNotRestored();

  // SpecialPorts.cpp
  /// The mirror destinations and the VLAN's virtual-cable ports: those that it may not have as
  /// tagged members. isMirrorOrVCablePort asks of one port.
  Mox::Ptr<BitVector> mirrorAndVCablePorts(VlanId vlan) const;
  bool isTagWanted(VlanId vlan, SpId port) const;
  U32 doRetag(const Retag& change);
  bool doRetagPort(const char* operation, Retag change, Kelp::FapPortId fapPortId, bool add);
  void doWithdrawDeferredTags();

  // HeldOutPorts.cpp
  Mox::Ptr<const BitVector> conflictsOf(VlanId vlan, const BitVector& portmap,
                                        const BitVector& portmapTag) const;
  Mox::Ptr<const BitVector> doHoldOut(VlanId vlan, const BitVector& portmap,
                                      const BitVector& portmapEgress, const BitVector& portmapTag,
                                      bool verify, bool forMainClient);
  Mox::Ptr<const BitVector> heldOut(VlanId vlan) const;
  /// Those of the VLANs from `first` to `last` whose entries leave the port out while its role no
  /// longer asks that, or keep it while its role now does: a request of each puts that right.
  std::vector<VlanId> vlansOutOfStepWithRole(SpId port, VlanId first = VlanId(VlanId::first),
                                             VlanId last = VlanId(VlanId::last)) const;
  bool isTaggedMember(VlanId vlan, SpId port) const;
  void doAskMainClientAgain(const std::vector<VlanId>& vlans);

  // RecircPorts.cpp
  void handlePortMapVersion();
  void doFollowRecircPorts();
  void doFollowRecircPort(Kelp::RecircPort port, Kelp::SystemPhyPortId sysPort);
  void doRemoveRecircPort(Kelp::RecircPort port);
  void doProcessRecircPortInfo(Kelp::RecircPort recircPort, bool add);
  void doWriteVlanTagForRecircPort(FapId fap);

  ShadowBlock shadows_;
  /// By VLAN, the ports that its last write left out for their role; none for most.
  std::map<U16, Mox::Ptr<const BitVector>> heldOut_;
  /// Those whose write in flight leaves the main client out of step, unless it is its own.
  std::set<U16> mainClientOwed_;
  /// Ports withdrawn during the replay, when it isn't known yet who else wants them tagged.
  const Mox::Ptr<BitVector> deferredWithdrawals_ = constants()->newPortVector();
  /// The ports whose ingress STP entry only a shadow of another kind of chip holds, so that no
  /// download restores it, and that this writer hasn't written yet: the chip may still hold what an
  /// earlier writer wrote, and what the ring lost when it ended.
  Mox::Ptr<BitVector> stpPortsNotRestored_;
};

}  // namespace Hardware::KelpTopo
