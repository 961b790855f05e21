/*
 * Whenever the command ring's status is bound or its completed version moves, three walks compare
 * that version with the stamps on VLAN requests, STP state requests and tag withdrawals. Finished
 * VLAN and STP requests get a marker in their own status directory, by VLAN or by `spId`.
 * Withdrawals have no marker of their own and end in one shared notice to the main client. All
 * three add to the same processed counter.
 */
#include "writer/TopoSchanHwCompletionSm.h"

namespace Hardware::KelpTopo {
namespace {

constexpr U64 completionsPerProgressTrace = 1000;

/// A withdrawal of a port's tags, for which the main client waits: where the versions of those
/// on their way are kept, and how its completion is traced.
struct Withdrawals {
  // Member pointers let one loop in doCompleteWithdrawals serve both kinds: `versions` lists port
  // and ring version, and `retire` drops the entry of one port.
  decltype(&TopoSchanSm::mirrorCmdRingEnqVersionIterator) versions;
  decltype(&TopoSchanSm::mirrorCmdRingEnqVersionDel) retire;
  const char* port;
  const char* blinkPort;
};

constexpr Withdrawals withdrawals[] = {
    {.versions = &TopoSchanSm::mirrorCmdRingEnqVersionIterator,
     .retire = &TopoSchanSm::mirrorCmdRingEnqVersionDel,
     .port = "Mirroring dest port ",
     .blinkPort = "Mirroring Dest port "},
    {.versions = &TopoSchanSm::vCableCmdRingEnqVersionIterator,
     .retire = &TopoSchanSm::vCableCmdRingEnqVersionDel,
     .port = "VirtualCable port ",
     .blinkPort = "VirtualCable port "},
};

}  // namespace

// Both events lead to the same handler, which compares absolute versions and not steps, so a jump
// from 5 to 9 completes 6 to 9 in one pass.
class TopoSchanHwCompletionSm::MoxCmdRingStatus final
    : public Mox::Reactor<SchanAccel::CmdRingStatus, TopoSchanHwCompletionSm> {
  using Reactor::Reactor;
  void handleRebind() override { owner().handleCmdRingStatus(); }
  void onCompletedVersion() override { owner().handleCmdRingStatus(); }
};

TopoSchanHwCompletionSm::TopoSchanHwCompletionSm(TopoSchanSm* topoSchanSm)
    : Entity(topoSchanSm->name()), topoSchanSm_(topoSchanSm) {
  // The writer must have created its ring status by now, as handleInitialized does before it makes
  // this machine.
  cmdRingStatusIs(topoSchanSm->cmdRingStatus());
}

void TopoSchanHwCompletionSm::handleCmdRingStatus() {
  MOX_TRACE(8, "handleCmdRingStatus");
  // Skipped work isn't lost: the stamps stay as they are, and the next call with the flag off
  // compares them again.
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
    // With `completed` at 7, requests stamped 5 and 7 are done, and one stamped 8 waits.
    if (request->cmdRingEnqueueVersion() > completed) continue;
    MOX_TRACE(4, "handleCmdRingStatus Completed Schan command for Vlan ", vlan);
    BLINK_LOG(4, "handleCmdRingStatus: Completed Vlan ", vlan);
    // A VLAN's previous marker must be gone before its next completion.
    MOX_ASSERT(!markers.xactStatusHas(vlan), "!xactStatusDir()->xactStatus( vlanId )");
    markers.xactStatusIs(vlan);
    request->cmdRingEnqueueVersionIs(CmdRingConstants::invalidCmdRingVersion);

    stats.numHwXactProcessedInc(1);
    // Only this walk traces, though the others raise the counter too, so a multiple can be passed
    // in silence: two withdrawals at 999 make 1001.
    if (stats.numHwXactProcessed() % completionsPerProgressTrace == 0) {
      BLINK_TRACE(3, "Number of xactStatus processed ", stats.numHwXactProcessed(),
                  ", out of requested", stats.numHwXactRequested());
    }
  }
}

void TopoSchanHwCompletionSm::doCompleteStpStates(U64 completed) {
  XactTopoStateConfigDir* const requests = topoSchanSm()->xactTopoStateConfigDir();
  // The STP request directory may be null, and then there is nothing to complete.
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
  for (const Withdrawals& kind : withdrawals) {
    for (const auto& [port, version] : (writer.*kind.versions)()) {
      if (version > completed) continue;
      MOX_TRACE(4, "handleCmdRingStatus Completed Schan command for ", kind.port, port,
                " at version ", version);
      BLINK_LOG(4, "handleCmdRingStatus: Completed ", kind.blinkPort, port);
      (writer.*kind.retire)(port);
      ++retired;
    }
  }
  if (retired == 0) return;

  writer.kelpTopoMiscStats()->numHwXactProcessedInc(retired);
  // Sent after both walks, so that the client's handlers find every finished withdrawal already
  // retired.
  writer.xactStatusAppDir()
      ->xactStatusApp(AppId::appKelpTopoAgentSm)
      ->xactStatusIs(Bridging::VlanIdOrAnyOrNone::none());
}

}  // namespace Hardware::KelpTopo
