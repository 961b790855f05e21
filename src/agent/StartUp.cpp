// Building the agent, in one turn of the loop. The order matters beyond who is whose input: each
// machine registers on the system status as it is built, and a new port-map version reaches them in
// that order (docs/architecture.md says why):
//
//   the writer          retags the recirculation ports, and stamps them with the version
//   the main client     checks that stamp, rebuilds the status cache for the version, and stamps it
//   the two clients     read that cache, once they have checked its stamp
//
// A machine that hears of a version before the one whose stamp it checks stops the process.
#include <cstdlib>

#include "agent/KelpTopoAgent.h"
#include "agent/Paths.h"
#include "agentsm/AgentSm.h"
#include "commands/AgentCommandSm.h"
#include "kelp/CsdHelper.h"
#include "subintf/KelpTopoSubIntfIvyHelper.h"
#include "subintf/KelpTopoSubIntfSm.h"
#include "vlanmapping/VlanMappingXactSm.h"

namespace Hardware::KelpTopo {
namespace {

// Three blocks lie back to back from here: the topology record, the LAG map ids, then the writer's
// shadow. With sizes of 1000 and 200 the writer would start at 1200. The check in startWriter and
// the main client must be given this same base, or they would look for the records in different
// places.
constexpr U32 topoShadowFrescoBase = 0;

/// Levels 3, 5 and 9 have a message per VLAN, per member and per byte of a vector.
constexpr Blinklog::Sizes traceRingKiB = {32, 32, 32, 1024, 32, 1024, 32, 32, 32, 1024};

/// Becomes the entity at a path, as whichever type it is assigned to; null if it is no such entity.
struct Lookup {
  // The entities are held by reference and the path by value, so a Lookup may outlive the string
  // it was made from but not the entity manager.
  const Statehub::EntityManager& entities;
  Mox::String8 path;

  // T is deduced from the pointer being initialised, const included: a field declared as const
  // Bridging::Config* calls getEntity<const Bridging::Config>. A field's declared type therefore
  // decides what is asked for, and has to agree with the mount table.
  template <class T>
  operator T*() const {
    return entities.getEntity<T>(path);
  }
};

// Only the exact text 1 turns verification on; an unset variable, an empty one, "true" or "01"
// leave it off. The null test must come first, as a string_view can't be made from a null pointer.
bool isVerifyEnabled() {
  const char* const value = std::getenv("VERIFY");
  return value && std::string_view(value) == "1";
}

}  // namespace

/// The mounted entities that start-up hands out. Whoever gets one takes a reference of its own.
struct MountedState {
  Lookup doLookUp(Mox::String8 path, const char* trace = nullptr) const {
    if (trace) MOX_TRACE(0, trace);
    return {entities, std::move(path)};
  }

  // These two must stay ahead of the look-ups. Members are initialised in the order of their
  // declaration, and the initialisers below read both; doStartAgent sets just this pair and leaves
  // the rest to those initialisers.
  const Statehub::EntityManager& entities;
  const Mox::String8 cellPath;

  const Bridging::Topology::Config* brTopoConfig =
      doLookUp(Path::topologyConfig, "Bridging Topo Config");
  const Bridging::Config* brConfig = doLookUp(Path::bridgingConfig, "Bridging Config");
  const Interface::EthLagIntfStatusDir* ethLagIntfStatus =
      doLookUp(Path::ethLagIntfStatus, "ethLagIntfStatus");
  const Interface::EthIntfStatusDir* ethIntfStatus = doLookUp(Path::ethIntfStatus, "ethIntfStatus");
  Bridging::Topology::Inst::Status* brTopoStatus =
      doLookUp(Path::topologyInstStatus, "Bridging Topology Inst Status");
  KelpMact::HostFlushRequestDir* hostFlushRequests =
      doLookUp(Path::hostFlushRequest, "Hardware KelpMact HostFlushRequestDir");
  const KelpMact::HostFlushReportDir* hostFlushReports =
      doLookUp(Path::hostFlushReport, "Hardware KelpMact HostFlushReportDir");
  const Lag::Input::Config* lagInputConfig = doLookUp(Path::lagInputConfig, "Lag Input Config");
  const SchanAccel::CoprocessorStatus* coprocessorStatus =
      doLookUp(cellPath + Path::coprocessorStatus, "Bcmaccel Status");
  Mox::Dir* commandRequests =
      doLookUp(cellPath + Path::commandRequestConfig, "commandRequestConfig");
  Agent::AgentCommandRequestStatus* commandStatus =
      doLookUp(cellPath + Path::commandRequestStatus, "commandRequestStatus");
  const Kelp::VcableVlanTrans* vCableStatus = doLookUp(Path::vCableStatus, "vCableStatus");
  VlanFapConfigDir* vlanFapConfig = doLookUp(Path::vlanFapConfig, "VlanFapConfigDir");
  const ::Kelp::Interrupts::KelpInterruptStatus* fapInterrupts = doLookUp(Path::fapInterrupts);
  const Interface::SubIntfConfigDir* subIntfConfig = doLookUp(Path::subIntfConfig);
  const Interface::SubIntfStatusDir* subIntfStatus = doLookUp(Path::subIntfStatus);
  const Kelp::KelpVlanXlateStatusDir* vlanMappingStatus = doLookUp(Path::vlanMappingStatus);
  Bridging::VlanXlateStatusDir* vlanXlateStatus = doLookUp(Path::vlanXlateStatus);
};

// Runs at most once to completion, called by the gate. If a step throws a standard exception, the
// gate catches it and ends the process, so the steps don't undo what earlier ones have built.
void KelpTopoAgent::doStartAgent() {
  MOX_TRACE(8, "doStartAgent");
  MOX_ASSERT(mountGroup(), "em");
  const MountedState state{.entities = *mountGroup(), .cellPath = cellPath()};
  startBinaryTracing();
  // One directory is shared by the main client, which fills it, and by the sub-interface and VLAN
  // mapping clients, which read it, so it has to exist before any of them.
  kelpStatusCacheDirIs(Mox::make<KelpStatusCacheDir>());
  startTopologyLibraries(state);
  startWriter(state);
  startMainClient(state);
  startSubIntfClient(state);
  startCommands(state);
  startVlanMappingClient(state);
  // The gate tests this flag before it starts the agent, so it is set only when every step is
  // through.
  agentStartedIs(true);
}

void KelpTopoAgent::startBinaryTracing() const {
  // The variable's presence is what counts: even an empty BLINKLOG_DISABLE skips the
  // initialisation.
  if (!std::getenv("BLINKLOG_DISABLE")) {
    // For an agent named KelpTopo this gives KelpTopo.blg when BLINKLOGDIR is set, and
    // KelpTopo-%d.blg otherwise, with the %d passed on as it is.
    const Mox::String8 fileName = name() + (std::getenv("BLINKLOGDIR") ? "" : "-%d") + ".blg";
    MOX_TRACE(1, "blgPrefix is: ", fileName);
    Blinklog::initialize(fileName, traceRingKiB);
  }
  BLINK_LOG(0, "Blinklog is on for: ", name(), ".");
}

void KelpTopoAgent::startTopologyLibraries(const MountedState& state) {
  using namespace Topology::Library;
  // The directory and the library state are made first, because the machines below take them as
  // inputs. The main client later gets the same library state.
  vlanStatusDirIs("vlanStatusDir");
  topoLibStateIs("");
  topologyStatusLibSmIs(TopologyStatusLibSm::Inputs{
      .status = state.brTopoStatus,
      .libState = topoLibState(),
      .config = state.brTopoConfig,
      .ethIntfStatus = state.ethIntfStatus,
  });
  topoLibSmIs(LibSm::Inputs{
      .name = "topoLibSm",
      .config = state.brTopoConfig,
      .status = nullptr,
      .statusInst = state.brTopoStatus,
      .brConfig = state.brConfig,
      .libState = topoLibState(),
      .libSmMode = LibSmMode::forwardingAgent,
      .ignoreInternalVlan = false,
      .deferProcessing = true,
  });
  // The library is given the address of the agent's own member, not a copy, so the filter has to
  // stay in place for as long as the library machine uses it.
  topoLibSm()->validIntfPtrIs(&topoLibIntfFilter_);
  topoLibSm()->ethIntfStatusDirIs(state.ethIntfStatus);
  vlanStatusLibSmIs(VlanStatusLib::LibSm::Inputs{
      .name = "vlanStatusLibSm",
      .topoLib = topoLibState(),
      .vlanStatusDir = vlanStatusDir(),
      .excludeBlockedPorts = true,
  });
}

void KelpTopoAgent::startWriter(const MountedState& state) {
  xactConfigDirIs(Mox::make<XactConfigDir>("xactConfigDir"));
  xactStatusDirIs(Mox::make<XactStatusDir>("xactStatusDir"));
  xactTopoStateConfigDirIs(Mox::make<XactTopoStateConfigDir>("xactTopoStateConfigDir"));
  xactTopoStateStatusDirIs(Mox::make<XactTopoStateStatusDir>("xactTopoStateStatusDir"));
  // The writer and the programming clients meet through these directories. Each is made once here,
  // and whoever takes clientPlumbing() gets pointers to the same objects; a second set would cut a
  // client off from the writer.
  clientPlumbingIs({
      .clock = clock(),
      .xactConfigAppDir = Mox::make<XactConfigAppDir>("xactConfigAppDir"),
      .xactStatusAppDir = Mox::make<XactStatusAppDir>("xactStatusAppDir"),
      .appConfigReplayStatus = Mox::make<AppConfigReplayStatus>("appConfigReplayStatus"),
  });
  const ClientPlumbing clients = clientPlumbing();
  kelpTopoMiscStatsIs();
  kelpTopoPerfStatsIs();

  MOX_ASSERT(frescoMemory());
  MOX_ASSERT(kelpStatus());
  // In a region that was written for other sizes, the writer's block would land in older records.
  const ShadowSizes sizes = shadowSizes();
  AgentSm::checkShadows(*frescoMemory(), topoShadowFrescoBase, sizes);
  topoSchanSmIs(Mox::make<TopoSchanSm>(TopoSchanSm::Inputs{
      .name = "topoSchanSm",
      .constants = constants(),
      .xactConfigDir = xactConfigDir(),
      .xactStatusDir = xactStatusDir(),
      .xactConfigAppDir = clients.xactConfigAppDir,
      .xactStatusAppDir = clients.xactStatusAppDir,
      .xactTopoStateConfigDir = xactTopoStateConfigDir(),
      .xactTopoStateStatusDir = xactTopoStateStatusDir(),
      .kelpStatus = kelpStatus(),
      .coprocessorStatus = state.coprocessorStatus,
      .kelpTopoMiscStats = kelpTopoMiscStats(),
      .frescoMemory = frescoMemory(),
      .hwShadowFrescoBase =
          topoShadowFrescoBase + sizes.topoShadowSize() + sizes.lagMapIdShadowSize(),
      .appConfigReplayStatus = clients.appConfigReplayStatus,
      .clock = clock(),
  }));
  topoSchanSm()->hasNotificationActiveIs(true);
}

void KelpTopoAgent::startMainClient(const MountedState& state) {
  // Made here although its reader, the VLAN mapping client, is built last: the main client takes
  // it as an input and may queue VLANs in it before then.
  backlogForVlanMappingIs("topoToVlanMappingBacklog");
  agentSmIs(AgentSm::Inputs{
      .constants = constants(),
      .brConfig = state.brConfig,
      .brTopoConfig = state.brTopoConfig,
      .brTopoStatus = state.brTopoStatus,
      .topoLibState = topoLibState(),
      .lagInputConfig = state.lagInputConfig,
      .plumbing = clientPlumbing(),
      .xactTopoStateConfigDir = xactTopoStateConfigDir(),
      .xactTopoStateStatusDir = xactTopoStateStatusDir(),
      .kelpStatus = kelpStatus(),
      .fapInterruptStatus = state.fapInterrupts,
      .kelpStatusCacheDir = kelpStatusCacheDir(),
      .topoSchanSm = topoSchanSm(),
      .kelpTopoMiscStats = kelpTopoMiscStats(),
      .kelpTopoPerfStats = kelpTopoPerfStats(),
      .hostFlushRequestDir = state.hostFlushRequests,
      .hostFlushReportDir = state.hostFlushReports,
      .frescoMemory = frescoMemory(),
      .topoShadowFrescoBase = topoShadowFrescoBase,
      .vCableStatus = state.vCableStatus,
      .backlogForVlanMapping = backlogForVlanMapping(),
      .vlanFapConfigDir = state.vlanFapConfig,
  });
  agentSm()->verifyEnabledIs(isVerifyEnabled());
  // Until this call the machine's reactors do nothing; the first attachment initialises it. The
  // verify setting therefore goes before it, and the per-port reactors, which were built before
  // the initialisation, catch up after it.
  agentSm()->doAttachEthIntfStatusDir(state.ethIntfStatus);
  agentSm()->doInitTopoPortReactors();
  // The gate has made sure that the version isn't 0, and the writer, built earlier, has stamped
  // its ports with it. Handling the version here fills the status cache whose stamp the next two
  // clients check.
  agentSm()->handlePortMapVersion();
  agentSm()->doInitFromHwShadow();
}

void KelpTopoAgent::startSubIntfClient(const MountedState& state) {
  // The setter's result is used to attach the table in the same statement, because the next
  // machine reads it back through kcsd().
  kcsdIs("KelpTopoCommonSmData")->intfVlanIdTableIs(Mox::make<IntfVlanId::Table>("intfVlanIdTbl"));
  intfVlanIdSmIs(IntfVlanId::ConfigSm::Inputs{.config = state.brConfig,
                                              .intfVlanIdTable = kcsd()->intfVlanIdTable()});
  kelpTopoLagSmIs(Kelp::CsdHelper::LagSm::Inputs{.systemKelpStatus = kelpStatus(), .kcsd = kcsd()});
  kelpTopoSubIntfIvyHelperIs("kelpTopoSubIntfIvyHelper", constants());
  hwIntVlanToTagStatusDirIs("hwIntVlanMapStatus");
  subIntfSmIs(KelpTopoSubIntfSm::Inputs{
      .icsd = kcsd(),
      .subIntfStatusDir = state.subIntfStatus,
      .subIntfConfigDir = state.subIntfConfig,
      .hwIntVlanToTagStatusDir = hwIntVlanToTagStatusDir(),
      .ivyHelper = kelpTopoSubIntfIvyHelper(),
      .kelpStatusCacheDir = kelpStatusCacheDir(),
      .ethLagIntfStatusDir = state.ethLagIntfStatus,
      .plumbing = clientPlumbing(),
      .kelpStatus = kelpStatus(),
  });
  // The helper and the machine refer to each other. The helper is built first, as one of the
  // machine's inputs, and learns of the machine here, before the machine is marked as initialised.
  kelpTopoSubIntfIvyHelper()->subIntfSmIs(subIntfSm());
  subIntfSm()->initializedIs(true);
}

// Comes after the writer and the sub-interface client because it is handed both.
void KelpTopoAgent::startCommands(const MountedState& state) {
  agentCommandSmIs(AgentCommandSm::Inputs{
      .constants = constants(),
      .topoSchanSm = topoSchanSm(),
      .subIntfSm = subIntfSm(),
      .cliRequestDir = state.commandRequests,
      .cliRequestStatus = state.commandStatus,
      .kelpStatus = kelpStatus(),
      .bridgingConfig = state.brConfig,
      .kelpTopoMiscStats = kelpTopoMiscStats(),
      .kelpTopoPerfStats = kelpTopoPerfStats(),
      .clock = clock(),
  });
}

// Last of the clients, since it takes the main machine itself as well as the backlog which that
// machine fills.
void KelpTopoAgent::startVlanMappingClient(const MountedState& state) {
  vlanMappingXactSmIs(VlanMappingXactSm::Inputs{
      .plumbing = clientPlumbing(),
      .ethLagIntfStatusDir = state.ethLagIntfStatus,
      .kelpVlanMappingStatusDir = state.vlanMappingStatus,
      .vlanXlateStatusDir = state.vlanXlateStatus,
      .constants = constants(),
      .kelpStatus = kelpStatus(),
      .kelpStatusCache = kelpStatusCacheDir(),
      .agentSm = agentSm(),
      .topoAgentDirtyVlanBacklog = backlogForVlanMapping(),
  });
}

}  // namespace Hardware::KelpTopo
