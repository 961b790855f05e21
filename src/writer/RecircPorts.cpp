// Recirculation ports, which every VLAN sends tagged. A version of the port map first only marks
// the ports that come and go; then each FAP concerned gets one batch, for which nothing waits.
#include "writer/TopoSchanSm.h"

namespace Hardware::KelpTopo {
namespace {

U32 countOf(const BitVector& ports) {
  U32 count = 0;
  for (const U8 byte : ports.bitData()) count += std::popcount(byte);
  return count;
}

}  // namespace

void TopoSchanSm::handlePortMapVersion() {
  MoxKelpStatus::handle(*this, {.trace = moxTrace}, [this](U32) { doFollowRecircPorts(); },
                        {.own = &recircPortsRetagged_});
}

void TopoSchanSm::doFollowRecircPorts() {
  for (const auto& [port, sysPort] : kelpStatus()->recircPortIterator()) {
    doFollowRecircPort(port, sysPort);
  }
  for (const Kelp::RecircPort port : recircPortInfoKeys()) {
    if (kelpStatus()->recircPort(port).isNull()) doRemoveRecircPort(port);
  }
  for (const FapId fap : dirtyRecircFapKeys()) {
    doWriteVlanTagForRecircPort(fap);
    dirtyRecircFapDel(fap);
  }
  MOX_TRACE(1, "Overall validFapmask = 0x", Mox::hex(validFapmask().bits()));
}

void TopoSchanSm::doFollowRecircPort(Kelp::RecircPort port, Kelp::SystemPhyPortId sysPort) {
  const Kelp::PortMap place = kelpStatus()->portMap(sysPort);
  if (const RecircPortInfo* const recorded = recircPortInfo(port)) {
    if (recorded->portMap() == place) {
      MOX_TRACE(2, "Ignoring recircPort ", port, " sppid ", sysPort, " as it is already processed");
      return;
    }
    doRemoveRecircPort(port);
  }

  if (!isGen2Plus(kelpStatus()->fapType(place.fapId))) {
    MOX_TRACE(2, "Ignoring recircPort ", port, " sppid ", sysPort,
              " because it is not on a supported fap.");
  } else if (place.fapPortId >= constants()->frontPanelPortsPerFap()) {
    // Its bit would be that of a port on the next FAP.
    MOX_TRACE(2, "Ignoring recircPort ", port, " sppid ", sysPort, " because its fap has no port ",
              place.fapPortId);
  } else if (place.fapId.value() >= kelpStatus()->maxFapsInSystem() ||
             place.fapId.value() > FapId::max().value()) {
    // Its bit would lie beyond the port vectors, or its FAP beyond the command channel; once
    // recorded, such a port could be neither tagged nor withdrawn.
    MOX_TRACE(2, "Ignoring recircPort ", port, " sppid ", sysPort, " because its fap ", place.fapId,
              " is beyond the system");
  } else {
    MOX_TRACE(2, "Adding recircPort sysPortId ", sysPort, " recircPort ", port, " portMap ", place);
    recircPortInfoIs(port, place);
    doProcessRecircPortInfo(port, /*add=*/true);
  }
}

void TopoSchanSm::doRemoveRecircPort(Kelp::RecircPort port) {
  MOX_TRACE(2, "handlePortMapVersion: removing recircPort ", port);
  // Another port may share the place, or have taken it over in this very version.
  const Kelp::PortMap place = recircPortInfo(port)->portMap();
  U32 users = 0;
  for (const auto& recorded : recircPortInfoIterator()) users += recorded.value->portMap() == place;
  if (users == 1) doProcessRecircPortInfo(port, /*add=*/false);
  recircPortInfoDel(port);
}

void TopoSchanSm::doProcessRecircPortInfo(Kelp::RecircPort recircPort, bool add) {
  const RecircPortInfo* const portInfo = recircPortInfo(recircPort);
  MOX_ASSERT(portInfo);
  const Kelp::PortMap place = portInfo->portMap();
  MOX_ASSERT(place.fapId == recircPort.fapId(), "fapId == recircPort.fapId().value()");

  const FapId fap(place.fapId.value());
  const SpId spId = spIdOf(fap, place.fapPortId);
  recircPorts().doSetVal(spId, add);
  removedRecircPorts().doSetVal(spId, !add);
  BLINK_TRACE(4, "doProcessRecircPortInfo fapId:", fap, " fapPortId:", place.fapPortId,
              " addFlag:", add);
  dirtyRecircFapIs(fap, true);
}

void TopoSchanSm::doWriteVlanTagForRecircPort(FapId fap) {
  MOX_TRACE(8, "doWriteVlanTagForRecircPort");
  BitVector& removals = removedRecircPorts();
  const Retag change{
      .fap = fap, .add = sliceOf(recircPorts(), fap), .withdraw = sliceOf(removals, fap)};
  const U32 vlans = doRetag(change);
  for (const U32 port : change.withdraw->setBits()) removals.doClear(spIdOf(fap, port));

  MOX_TRACE(4, "doWriteVlanTagForRecircPort setVlanTag for :", *change.add,
            " removeVlanTag for : ", *change.withdraw, " in fapId:", fap,
            " for number of vlan: ", vlans);
  BLINK_LOG(4, " setVlanTag for FapId:", fap, " portsToAdd: ", countOf(*change.add),
            " portsToRemove: ", countOf(*change.withdraw), " number of Vlan:", vlans);
}

}  // namespace Hardware::KelpTopo
