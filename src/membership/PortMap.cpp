// Following the port map. A version renumbers the ports, so whatever was worked out under the old
// numbers is taken back or thrown away, and every input is replayed.

#include "membership/Reactors.h"
#include "writer/TopoSchanSm.h"

namespace Hardware::KelpTopo {
namespace {

/// Enters the ports of the map into an empty cache, leaving out those that no chip can carry.
void fill(KelpStatusCacheDir& cache, const Kelp::Status& status, U32 portsPerFap) {
  const Kelp::FapId fapLimit(status.maxFapsInSystem());
  for (const auto& [systemPort, place] : status.portMapIterator()) {
    if (place.fapPortId >= portsPerFap || place.fapId >= fapLimit) continue;
    const Fabra::IntfId intf = status.intfName(systemPort);
    const Kelp::FapType type = status.fapType(place.fapId);

    KelpStatusCache port{.fapId = place.fapId, .fapPortId = place.fapPortId};
    if (isGen2Plus(type)) {
      port.spId = static_cast<SpId>(place.fapId.value() * portsPerFap + place.fapPortId);
      cache.kelpStatusGen2PlusIs(intf, port);
      cache.intfIdBySpIdIs(port.spId, intf);
    } else if (type == Kelp::FapType::petra) {
      cache.kelpStatusPetraIs(intf, port);
    }
  }
}

}  // namespace

void AgentSm::handlePortMapVersion() {
  KelpStatusCacheDir& cache = *kelpStatusCacheDir();
  const PortMapTurn turn{.waitsFor = &topoSchanSm()->recircPortsRetagged(), .own = &cache.built()};
  const auto work = [this, &cache](U32 version) {
    // All of these go before any port is added again, for one may move to where another was.
    const auto next = Mox::make<KelpStatusCacheDir>();
    fill(*next, *kelpStatus(), constants()->frontPanelPortsPerFap());
    doWithdrawTagsOfMovingPorts(*next);
    doRecordMovingPorts(*next);
    lagPortBitVectorDelAll();

    doRebuildKelpStatusCache();
    cache.built().doFinish(version);
    handleVlanConfig();
    handleEthPhyIntfLagConfig();
    doInitPortVlanBitVector(/*queueAllVlans=*/true);
    doInitLagPortBitVector(/*updateBacklog=*/true);
    doReleaseIdleLagMapIds();
    handleVidToTopoMap();
    handleVCableEve();
    for (const auto& mirror : intfMirrorStatusIterator()) {
      mirror.value->handleMirrorFwdModelInputs();
    }
    doSetStpState();
    // A port that waited for a completion under its old number would wait in vain.
    if (dirtyLagMembers() > 0) doScheduleLagStatusBacklogProcessing();
  };
  const bool handled = MoxKelpStatus::handle(*this, {.trace = moxTrace}, work, turn);
  // Last, because port states are left alone until a version has been handled.
  if (handled) doReplayTopoPortStates();
}

void AgentSm::doRebuildKelpStatusCache() {
  MOX_TRACE(8, "doRebuildKelpStatusCache");
  KelpStatusCacheDir& cache = *kelpStatusCacheDir();
  cache.kelpStatusGen2PlusDelAll();
  cache.kelpStatusPetraDelAll();
  cache.intfIdBySpIdDelAll();
  fill(cache, *kelpStatus(), constants()->frontPanelPortsPerFap());
}

}  // namespace Hardware::KelpTopo
