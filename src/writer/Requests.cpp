// The road of a VLAN's request through the writer: taken from its client, held back until every
// client has replayed, merged with those of the others, and answered.
#include "writer/TopoSchanSm.h"

namespace Hardware::KelpTopo {

void TopoSchanSm::handleClientXactConfig(XactConfigApp& client, VlanId vlan) {
  MOX_TRACE(8,
            "void Hardware::KelpTopo::TopoSchanSm::MoxXactConfigApp::handleXactConfig("
            "Bridging::VlanId) VlanId: ",
            vlan, " app ", client.app());
  // Held, because the merge may complete at once, and the client then deletes its request.
  const Mox::Ptr<XactConfig> request = client.xactConfig(vlan);
  if (!request) return;

  if (xactConfigDir()->xactConfigHas(vlan)) {
    MOX_TRACE(5, "Marking transaction of app: ", client.app(), " dirty for vlan: ", vlan);
    request->dirtyIs(true);
    return;
  }
  appVlanBitVectorsIs(client.app())->doStore(*request);
  if (!isReplayDone()) return;
  mergeAndProgramBitVectors(client.app(), vlan, request->verify());
  request->cmdRingEnqueueVersionIs(cmdRingConfig()->enqueueVersion());
}

bool TopoSchanSm::isReplayDone() const {
  for (U32 app = 0; app < static_cast<U32>(AppId::numAppIdValues); ++app) {
    if (!appConfigReplayStatus()->replayDone(static_cast<AppId>(app))) return false;
  }
  return true;
}

void TopoSchanSm::handleReplayDone() {
  MOX_TRACE(8, "handleReplayDone");
  if (!isReplayDone()) return;

  MOX_TRACE(8, "handleReplayDone restoring app bit vectors ");
  for (const auto& client : xactConfigAppDir()->xactConfigAppIterator()) {
    for (const auto& [vlan, request] : client.value->xactConfigIterator()) {
      if (!xactConfigDir()->xactConfigHas(vlan)) {
        mergeAndProgramBitVectors(client.key, vlan, request->verify());
      }
      request->cmdRingEnqueueVersionIs(cmdRingConfig()->enqueueVersion());
    }
  }
  doWithdrawDeferredTags();
}

/// For a request of `app`; the VLAN has no merged request in flight.
void TopoSchanSm::mergeAndProgramBitVectors(AppId app, VlanId vlan, bool verify) {
  MOX_TRACE(8, "mergeAndProgramBitVectors VlanId: ", vlan);
  const RequestVectors merged = mergedRequest(vlan);
  const Mox::Ptr<XactConfig> request =
      xactConfigDir()->newXactConfig(vlan, merged.ingressPortVlanBV, merged.egressPortVlanBV,
                                     merged.portVlanTagBV, nullptr, verify);
  request->forMainClientIs(app == AppId::appKelpTopoAgentSm);
  xactConfigDir()->xactConfigNotify(vlan);
}

/// A port is in an entry if one client puts it there, and in the ingress entry only while none
/// excludes it. A port is tagged if one client tags it.
RequestVectors TopoSchanSm::mergedRequest(VlanId vlan) const {
  const Constants& sizes = *constants();
  RequestVectors merged{sizes.newPortVector(), sizes.newPortVector(), sizes.newPortVector(),
                        sizes.newPortVector()};
  for (const auto& client : appVlanBitVectorsIterator()) client.value->doMergeInto(merged, vlan);
  merged.ingressPortVlanBV->doClearBitsFrom(*merged.ingressExcludedPortVlanBV);
  return merged;
}

/// The same for one port, read from the clients' bits, for those who ask of one port in many
/// VLANs and would otherwise build four vectors for each.
RequestBits TopoSchanSm::mergedRequest(VlanId vlan, SpId port) const {
  RequestBits merged;
  for (const auto& client : appVlanBitVectorsIterator()) {
    client.value->doMergeInto(merged, vlan, port);
  }
  merged.ingress &= !merged.excluded;
  return merged;
}

void TopoSchanSm::handleXactConfig(VlanId vlan) {
  MOX_TRACE(8, "handleXactConfig VlanId: ", vlan);
  const Mox::Ptr<XactConfig> merged = xactConfigDir()->xactConfig(vlan);
  if (!merged || !merged->portBitVector()) return;
  doWriteVlanTables(vlan, *merged->portBitVector(), *merged->portEgressBitVector(),
                    *merged->portTagBitVector(), merged->verify(), merged->forMainClient());
  merged->cmdRingEnqueueVersionIs(cmdRingConfig()->enqueueVersion());
}

void TopoSchanSm::handleXactStatus(Bridging::VlanIdOrAnyOrNone key) {
  MOX_TRACE(8, "handleXactStatus VlanId: ", key);
  if (!xactStatusDir()->xactStatusDel(key)) return;

  // The merged request goes before any client hears, so that one which posts again is merged.
  // What it left out is taken first: such a post writes the VLAN again.
  const VlanId vlan(key.value());
  const Mox::Ptr<const BitVector> heldOutPorts = heldOut(vlan);
  const bool owed = mainClientOwed_.erase(vlan.value()) != 0;
  bool mainClientHears = false;
  xactConfigDir()->xactConfigDel(vlan);
  for (const auto& [app, client] : xactConfigAppDir()->xactConfigAppIterator()) {
    if (!client->xactConfigHas(vlan)) continue;
    XactStatusApp* const completions = xactStatusAppDir()->xactStatusApp(app);
    MOX_ASSERT(completions);
    const auto completion = Mox::make<XactStatus>(vlan);
    completion->heldOutPortsIs(heldOutPorts);
    // One that was put off by this write hears of nothing: it is posted again as it was.
    const XactConfig& request = *client->xactConfig(vlan);
    const bool putOff = request.dirty() &&
                        request.cmdRingEnqueueVersion() == CmdRingConstants::invalidCmdRingVersion;
    mainClientHears |= app == AppId::appKelpTopoAgentSm && !putOff;
    completions->xactStatusAdd(vlan, completion);
  }
  if (owed && !mainClientHears) doAskMainClientAgain({vlan});
}

}  // namespace Hardware::KelpTopo
