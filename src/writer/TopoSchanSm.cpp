// The writer's construction: its reactors, its shadows and its command ring.
#include "writer/TopoSchanSm.h"

#include "dmamem/DmaMem.h"
#include "writer/TopoSchanHwCompletionSm.h"

namespace Hardware::KelpTopo {

class TopoSchanSm::MoxXactConfigDir final : public Mox::Reactor<XactConfigDir, TopoSchanSm> {
  using Reactor::Reactor;
  void onXactConfig(VlanId vlan) override { owner().handleXactConfig(vlan); }
};

// One of these follows each client, and passes on its notifier so that the handler knows whose
// request for the VLAN changed.
class TopoSchanSm::MoxXactConfigApp final : public Mox::Reactor<XactConfigApp, TopoSchanSm> {
  using Reactor::Reactor;
  void onXactConfig(VlanId vlan) override { owner().handleClientXactConfig(*notifier(), vlan); }
};

class TopoSchanSm::MoxXactConfigAppDir final : public Mox::Reactor<XactConfigAppDir, TopoSchanSm> {
  using Reactor::Reactor;
  // Clients that are in the directory before the writer starts raise no event of their own, so
  // they are all followed here.
  void handleInitialized() override { handleRebind(); }
  void handleRebind() override {
    owner().xactConfigAppFollowAll(notifier()->xactConfigAppIterator());
  }
  void onXactConfigApp(AppId app) override {
    owner().xactConfigAppFollow(app, notifier()->xactConfigApp(app));
  }
};

class TopoSchanSm::MoxXactTopoStateConfigDir final
    : public Mox::Reactor<XactTopoStateConfigDir, TopoSchanSm> {
  using Reactor::Reactor;
  void onXactTopoStateConfig(U32 spId) override { owner().handleXactTopoStateConfig(spId); }
};

class TopoSchanSm::MoxCoprocessorStatus final
    : public Mox::Reactor<const SchanAccel::CoprocessorStatus, TopoSchanSm> {
  using Reactor::Reactor;
  void handleRebind() override { owner().handleCoprocessor(); }
  void onCoprocessor(const Mox::String8& key) override { owner().handleCoprocessor(key); }
};

class TopoSchanSm::MoxAppConfigReplayStatus final
    : public Mox::Reactor<AppConfigReplayStatus, TopoSchanSm> {
  using Reactor::Reactor;
  // The id is dropped because merging waits for the replay of all clients, not of this one.
  void onReplayDone(AppId) override { owner().handleReplayDone(); }
};

// `inputs_` has to be set before `deferredWithdrawals_`, whose default initializer already calls
// constants(). The reactors are bound from `inputs_`, since the parameter has been moved from.
// handleInitialized comes last because it reads the statuses bound here.
TopoSchanSm::TopoSchanSm(Inputs inputs) : inputs_(std::move(inputs)) {
  xactConfigDirIs(inputs_.xactConfigDir);
  xactStatusDirIs(inputs_.xactStatusDir);
  xactConfigAppDirIs(inputs_.xactConfigAppDir);
  xactTopoStateConfigDirIs(inputs_.xactTopoStateConfigDir);
  kelpStatusIs(inputs_.kelpStatus);
  coprocessorStatusIs(inputs_.coprocessorStatus);
  appConfigReplayStatusIs(inputs_.appConfigReplayStatus);
  handleInitialized();
}

void TopoSchanSm::handleInitialized() {
  MOX_TRACE(8, "handleInitialized");
  // These three come first: doBuildCmdRing hands them to the download and the ring machine, and
  // the completion machine takes the ring status.
  cmdRingConfigIs("cmdRingConfig");
  cmdRingStatusIs("cmdRingStatus");
  attachedCoprocessorIs("attachedCoprocessor");
  // The accessors for these vectors dereference them unchecked, so they must exist before any
  // table is written. Their keys 0, 4096 and 4097 lie outside the VLANs 1 to 4094, and so never
  // meet the key of a mux VLAN.
  for (const U16 key : {mirroringIndex, recircPortIndex, recircPortRemovalIndex}) {
    vtPortBitVectorIs(key, constants()->newPortVector());
  }
  // Laid out before the ring is built, because the download started there is given hwShadow().
  shadows_ = ShadowBlock::layOut(*hwShadowIs("vlanTablesShadow"), *constants(), *kelpStatus(),
                                 *frescoMemory(), hwShadowFrescoBase());
  doFindStpPortsNotRestored();
  doBuildCmdRing();
  topoSchanHwCompletionSmIs(this);
  handleCoprocessor();
  // A port map that is already valid is taken up at once, without waiting for its next change.
  if (kelpStatus()->portMapValid()) handlePortMapVersion();
}

void TopoSchanSm::doBuildCmdRing() {
  constexpr const char* regionName = "TopoCmdRing";
  constexpr U32 accelIndex = 6;

  const U32 pa = dmamem_alloc(regionName, cmdRingSize);
  MOX_ASSERT(pa);
  void* const ptr = dmamem_map(regionName, /*writable=*/1, /*offset=*/0, /*length=*/0);
  MOX_ASSERT(ptr);
  // Cleared before the ring is enabled, so that no bytes left in the region can pass for commands.
  std::memset(ptr, 0, cmdRingSize);
  // Going through `uintptr_t` widens the pointer without sign: on a 32-bit build 0xF0000000 stays
  // 0x00000000F0000000.
  cmdRingIs(regionName, cmdRingSize, U64{reinterpret_cast<uintptr_t>(ptr)}, pa);
  cmdRingConfig()->enabledIs(true);

  downloadSmIs(SchanAccel::LightDownloadSm::Inputs{.name = "topoDownloadSm",
                                                   .fapType = "arad",
                                                   .coprocessorAttached = attachedCoprocessor(),
                                                   .hwShadow = hwShadow(),
                                                   .cmdRingConfig = cmdRingConfig(),
                                                   .clock = clock()});

  // The ring machine gets its configuration and status as a pair, so the status is tied to this
  // configuration before the machine is made.
  const auto pairs = SchanAccel::cmdRingConfigStatusPairsFactory("KelpTopo");
  pairs->configEnq(cmdRingConfig());
  pairs->statusIs(cmdRingConfig(), cmdRingStatus());
  cmdRingSmIs(SchanAccel::CmdRingSm::Inputs{.name = "topoCmdRingSm",
                                            .configStatus = pairs,
                                            .coprocessorStatus = coprocessorStatus(),
                                            .attachedCoprocessor = attachedCoprocessor(),
                                            .cmdRing = cmdRing(),
                                            .clock = clock(),
                                            .healthTimer = clock(),
                                            .accelIndex = accelIndex});
}

// Only traces the coprocessor's state, and changes nothing in the writer.
void TopoSchanSm::handleCoprocessor(const Mox::String8& coprocessorName) const {
  MOX_TRACE(8, "handleCoprocessor ", coprocessorName);
  const SchanAccel::Coprocessor coprocessor = coprocessorStatus()->coprocessor(coprocessorName);
  MOX_TRACE(0, name(), " ", coprocessorName, " id ", coprocessor.id, " valid ", coprocessor.valid(),
            " fapmask 0x", Mox::hex(coprocessor.fapmask.bits()));
}

void TopoSchanSm::handleCoprocessor() const {
  MOX_TRACE(8, "handleCoprocessor");
  // The status may be null, and handleInitialized calls this without asking.
  if (!coprocessorStatus()) return;
  for (const Mox::String8& key : coprocessorStatus()->coprocessorKeys()) handleCoprocessor(key);
}

/// Afterwards the ring's enqueue version is that of this batch.
void TopoSchanSm::doEnqueue(SchanAccel::SchanCmds::Ptr batch) {
  // The version goes up by one for each batch: if it was 41, this batch is 42 and is over once the
  // completed version reaches 42. Without the step, doWriteVlanTables could take the ring for idle
  // and complete a VLAN whose commands are still on it.
  cmdRingConfig()->doCmdBatchEnq(std::move(batch));
  cmdRingConfig()->enqueueVersionInc(1);
}

Mox::Ptr<BitVector> TopoSchanSm::sliceOf(const BitVector& ports, FapId fap) const {
  return ports.dataByFapId(fap.value(), constants()->frontPanelPortsPerFap());
}

// Each FAP has a block of consecutive system port ids. With 80 front-panel ports per FAP, port 5
// of FAP 2 is 2 * 80 + 5 = 165. `fapPortId` must be below that count, or the result falls into the
// next FAP's block: port 80 of FAP 2 would give 240, which is port 0 of FAP 3.
SpId TopoSchanSm::spIdOf(FapId fap, Kelp::FapPortId fapPortId) const {
  return static_cast<SpId>(fap.value() * constants()->frontPanelPortsPerFap() + fapPortId);
}

}  // namespace Hardware::KelpTopo
