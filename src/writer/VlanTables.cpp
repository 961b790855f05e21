// The three VLAN tables. A merged request is compared with the shadows FAP by FAP, and only an
// entry that differs costs a command.
#include "writer/TopoSchanSm.h"

namespace Hardware::KelpTopo {
namespace {

void append(TopoSchanCmds& cmds, const Mox::Ptr<SchanAccel::SchanCmd>& cmd,
            FrescoHwTableBase& shadow) {
  cmds.cmdEnq(cmd);
  shadow.processWriteCmd(cmd);
}

bool isEmpty(std::span<const U8> entry) {
  return std::ranges::all_of(entry, [](U8 byte) { return byte == 0; });
}

}  // namespace

void TopoSchanSm::doWriteVlanTables(VlanId vlan, const BitVector& portmap,
                                    const BitVector& portmapEgress, const BitVector& portmapTag,
                                    bool verify, bool forMainClient) {
  MOX_TRACE(8, "doWriteVlanTables");
  const Blinklog::BlockTimerMsg timer(__func__);
  MOX_TRACE(4, "doWriteVlanTables: Vlan ", vlan, ", verify ", verify);
  BLINK_LOG(4, "doWriteVlanTables: Vlan ", vlan);
  kelpTopoMiscStats()->numHwXactRequestedInc(1);

  const Mox::Ptr<TopoSchanCmds> cmds = topoSchanCmdsFactory(vlan.value());
  const Mox::Ptr<const BitVector> heldOut =
      doHoldOut(vlan, portmap, portmapEgress, portmapTag, verify, forMainClient);
  const BitVector* ingressPorts = &portmap;
  const BitVector* egressPorts = &portmapEgress;
  Mox::Ptr<BitVector> keptIngress;
  Mox::Ptr<BitVector> keptEgress;
  if (heldOut) {
    keptIngress = portmap.clone();
    keptIngress->doClearBitsFrom(*heldOut);
    keptEgress = portmapEgress.clone();
    keptEgress->doClearBitsFrom(*heldOut);
    ingressPorts = keptIngress.get();
    egressPorts = keptEgress.get();
  }
  const Mox::Ptr<BitVector> tags = mirrorAndVCablePorts(vlan);
  tags->doOrEquals(recircPorts());
  tags->doOrEquals(portmapTag);
  for (U16 number = 0; number < kelpStatus()->maxFapsInSystem(); ++number) {
    const FapId fap(number);
    // Most changes concern one FAP, and the others needn't have their slices copied out.
    if (shadows_.ihpVlan->holdsSliceOf(*ingressPorts, fap, vlan.value()) &&
        shadows_.egqVsi->holdsSliceOf(*egressPorts, fap, vlan.value()) &&
        shadows_.epniTx->holdsSliceOf(*tags, fap, vlan.value())) {
      continue;
    }
    const Mox::Ptr<BitVector> ingress = sliceOf(*ingressPorts, fap);
    const Mox::Ptr<BitVector> egress = sliceOf(*egressPorts, fap);
    const Mox::Ptr<BitVector> tagged = sliceOf(*tags, fap);
    if (checkAndUpdateHwShadowVlan(fap, vlan, *ingress, *egress, verify)) {
      programVlanTables(*cmds, fap, vlan, ingress, egress);
    }
    if (checkAndUpdateHwShadowVlanTag(fap, vlan, *tagged, verify)) {
      programVlanTagTables(*cmds, fap, vlan, tagged);
    }
  }

  if (cmds->cmds() > 0) {
    doEnqueue(cmds);
    return;
  }
  // The shadows may be ahead of the chips, as they are during the download after a restart: the
  // transaction then ends with the batches before it, by the stamp that it is given.
  if (cmdRingStatus()->completedVersion() < cmdRingConfig()->enqueueVersion()) {
    BLINK_TRACE(4, "doWriteVlanTables: No Schan Cmds. Transaction waits for the ring.");
    return;
  }
  BLINK_TRACE(4, "doWriteVlanTables: No Schan Cmds. Transaction over.");
  MOX_ASSERT(!xactStatusDir()->xactStatusHas(vlan), "!xactStatusDir()->xactStatus( vlan )");
  xactStatusDir()->xactStatusIs(vlan);
}

/// Tells whether either membership entry differed from its shadow, which now holds the new one.
/// With `verify` a difference stops the process instead, and the shadows stay as they were.
bool TopoSchanSm::checkAndUpdateHwShadowVlan(FapId fap, VlanId vlan, const BitVector& portmap,
                                             const BitVector& portmapEgress, bool verify) {
  const auto oldIhp = shadows_.ihpVlan->checkAndUpdate(fap, vlan.value(), portmap, verify);
  const auto oldEgq = shadows_.egqVsi->checkAndUpdate(fap, vlan.value(), portmapEgress, verify);
  if (portmap.equals(*oldIhp) && portmapEgress.equals(*oldEgq)) return false;

  if (verify) {
    MOX_TRACE(1, "FapId ", fap, ", Vlan ", vlan, " does NOT match hw shadow portmap = ", portmap,
              " portmapEgress = ", portmapEgress, " ihpPortmapShadow = ", *oldIhp,
              " egqPortmapShadow = ", *oldEgq);
    MOX_FAIL(R"(false && "Vlan portmap does NOT match HwShadow")");
  }
  MOX_TRACE(7, "Programming Vlan ", vlan, ", FapId ", fap, ", with portmap = ", portmap,
            ", with portmapEgress = ", portmapEgress);
  BLINK_LOG(7, "Programming Vlan ", vlan, ", FapId ", fap,
            ", with portmap = , with portmapEgress = ");
  return true;
}

/// The same for the tag entry.
bool TopoSchanSm::checkAndUpdateHwShadowVlanTag(FapId fap, VlanId vlan, const BitVector& portmapTag,
                                                bool verify) {
  const auto old = shadows_.epniTx->checkAndUpdate(fap, vlan.value(), portmapTag, verify);
  if (portmapTag.equals(*old)) return false;

  if (verify) {
    MOX_TRACE(1, "FapId ", fap, ", Vlan ", vlan,
              " does NOT match hw shadow portmapTag = ", portmapTag, " portmapTagShadow = ", *old);
    MOX_FAIL(R"(false && "Vlan portmapTag does NOT match HwShadow")");
  }
  MOX_TRACE(7, "Programming Vlan ", vlan, ", FapId ", fap, ", with portmapTag = ", portmapTag);
  BLINK_LOG(7, "Programming Vlan ", vlan, ", FapId ", fap, ", with portmapTag = ");
  return true;
}

void TopoSchanSm::programVlanTables(TopoSchanCmds& cmds, FapId fap, VlanId vlan,
                                    const Mox::Ptr<BitVector>& portmap,
                                    const Mox::Ptr<BitVector>& portmapEgress) {
  const SchanAccel::Fapmask mask(fap);
  append(cmds, ihpVlanMembershipWriteCmdFactory(mask, kelpStatus(), vlan.value(), portmap),
         *shadows_.ihpVlan);
  append(cmds, egqVsiMembershipWriteCmdFactory(mask, kelpStatus(), vlan.value(), portmapEgress),
         *shadows_.egqVsi);
  kelpTopoMiscStats()->numSchanCmdsInc(2);
}

void TopoSchanSm::programVlanTagTables(TopoSchanCmds& cmds, FapId fap, VlanId vlan,
                                       const Mox::Ptr<BitVector>& portmapTag) {
  const SchanAccel::Fapmask mask(fap);
  append(cmds, epniTxTableWriteCmdFactory(mask, kelpStatus(), vlan.value(), portmapTag),
         *shadows_.epniTx);
  kelpTopoMiscStats()->numSchanCmdsInc(1);
}

/// A VLAN's entries that hold no member and no tag bit but those of the ports with a role are what
/// they would be had no client ever asked for the VLAN, and need no request. Any other may be left
/// over from before a restart: a tag bit too, of a role that went or moved meanwhile.
Mox::Ptr<HwVlans> TopoSchanSm::getProgrammedVlans() const {
  MOX_TRACE(8, "getProgrammedVlans");
  Mox::Ptr<HwVlans> programmed = hwVlansFactory("");
  const Mox::Ptr<BitVector> everyVlan = mirrorDestPorts().clone();
  everyVlan->doOrEquals(recircPorts());
  for (U16 vlan = VlanId::first; vlan <= VlanId::last; ++vlan) {
    Mox::Ptr<const BitVector> roles = everyVlan;
    if (const BitVector* const cables = vCablePorts(VlanId(vlan))) {
      const Mox::Ptr<BitVector> withCables = everyVlan->clone();
      withCables->doOrEquals(*cables);
      roles = withCables;
    }
    for (U16 fap = 0; fap < kelpStatus()->maxFapsInSystem(); ++fap) {
      if (isEmpty(shadows_.ihpVlan->entryBytes(FapId(fap), vlan)) &&
          isEmpty(shadows_.egqVsi->entryBytes(FapId(fap), vlan)) &&
          shadows_.epniTx->holdsSliceOf(*roles, FapId(fap), vlan)) {
        continue;
      }
      programmed->vlanIs(VlanId(vlan), true);
      break;
    }
  }
  return programmed;
}

}  // namespace Hardware::KelpTopo
