#include "writer/TopoSchanHwCompletionSm.h"

namespace Hardware::KelpTopo {
namespace {

constexpr U64 completionsPerProgressTrace = 1000;

}  // namespace

class TopoSchanHwCompletionSm::MoxCmdRingStatus final
    : public Mox::Reactor<SchanAccel::CmdRingStatus, TopoSchanHwCompletionSm> {
  using Reactor::Reactor;
  void handleRebind() override { owner().handleCmdRingStatus(); }
  void onCompletedVersion() override { owner().handleCmdRingStatus(); }
};

TopoSchanHwCompletionSm::TopoSchanHwCompletionSm(TopoSchanSm* topoSchanSm)
    : Entity(topoSchanSm->name()), topoSchanSm_(topoSchanSm) {
  cmdRingStatusIs(topoSchanSm->cmdRingStatus());
}

void TopoSchanHwCompletionSm::handleCmdRingStatus() {
  MOX_TRACE(8, "handleCmdRingStatus");
  if (ignoreHwWrite()) return;

  const U64 completed = cmdRingStatus()->completedVersion();
  MOX_TRACE(4, "completedVersion = ", completed);
  doCompleteVlans(completed);
  doCompleteStpStates(completed);
  doCompleteWithdrawals(completed);
}

void TopoSchanHwCompletionSm::doCompleteVlans(U64 completed) {
  KelpTopoMiscStats& stats = *topoSchanSm()->kelpTopoMiscStats();
  XactStatusDir& markers = *topoSchanSm()->xactStatusDir();
  for (const auto& [vlan, request] : topoSchanSm()->xactConfigDir()->xactConfigIterator()) {
    if (request->cmdRingEnqueueVersion() > completed) continue;
    MOX_TRACE(4, "handleCmdRingStatus Completed Schan command for Vlan ", vlan);
    BLINK_LOG(4, "handleCmdRingStatus: Completed Vlan ", vlan);
    MOX_ASSERT(!markers.xactStatusHas(vlan), "!xactStatusDir()->xactStatus( vlanId )");
    markers.xactStatusIs(vlan);
    request->cmdRingEnqueueVersionIs(CmdRingConstants::invalidCmdRingVersion);

    stats.numHwXactProcessedInc(1);
    if (stats.numHwXactProcessed() % completionsPerProgressTrace == 0) {
      BLINK_TRACE(3, "Number of xactStatus processed ", stats.numHwXactProcessed(),
                  ", out of requested", stats.numHwXactRequested());
    }
  }
}

void TopoSchanHwCompletionSm::doCompleteStpStates(U64 completed) {
  XactTopoStateConfigDir* const requests = topoSchanSm()->xactTopoStateConfigDir();
  if (!requests) return;
  XactTopoStateStatusDir& markers = *topoSchanSm()->xactTopoStateStatusDir();
  for (const auto& [spId, request] : requests->xactTopoStateConfigIterator()) {
    if (request->cmdRingEnqueueVersion() > completed) continue;
    topoSchanSm()->kelpTopoMiscStats()->numHwXactProcessedInc(1);
    MOX_ASSERT(!markers.xactTopoStateStatusHas(spId),
               "!xactTopoStateStatusDir()->xactTopoStateStatus( spId )");
    markers.xactTopoStateStatusIs(spId);
    request->cmdRingEnqueueVersionIs(CmdRingConstants::invalidCmdRingVersion);
  }
}

/// However many mirror and virtual-cable withdrawals are done, the main client is told once.
void TopoSchanHwCompletionSm::doCompleteWithdrawals(U64 completed) {
  TopoSchanSm& writer = *topoSchanSm();
  U64 retired = 0;
  for (const auto& [port, version] : writer.mirrorCmdRingEnqVersionIterator()) {
    if (version > completed) continue;
    MOX_TRACE(4, "handleCmdRingStatus Completed Schan command for Mirroring dest port ", port,
              " at version ", version);
    BLINK_LOG(4, "handleCmdRingStatus: Completed Mirroring Dest port ", port);
    writer.mirrorCmdRingEnqVersionDel(port);
    ++retired;
  }
  for (const auto& [port, version] : writer.vCableCmdRingEnqVersionIterator()) {
    if (version > completed) continue;
    MOX_TRACE(4, "handleCmdRingStatus Completed Schan command for VirtualCable port ", port,
              " at version ", version);
    BLINK_LOG(4, "handleCmdRingStatus: Completed VirtualCable port ", port);
    writer.vCableCmdRingEnqVersionDel(port);
    ++retired;
  }
  if (retired == 0) return;

  writer.kelpTopoMiscStats()->numHwXactProcessedInc(retired);
  writer.xactStatusAppDir()
      ->xactStatusApp(AppId::appKelpTopoAgentSm)
      ->xactStatusIs(Bridging::VlanIdOrAnyOrNone::none());
}

}  // namespace Hardware::KelpTopo
