// A port's state in the chips' own STP tables. Spanning tree doesn't act there, but through the
// VLANs' port vectors. The tables only block a port that is configured into a port-channel and that
// the chips haven't bundled yet, so that it doesn't carry the port-channel's VLANs on its own.

#include "agentsm/AgentSm.h"
#include "writer/TopoSchanSm.h"

namespace Hardware::KelpTopo {
namespace {

bool waitsToJoinLag(const AgentSm& sm, Fabra::IntfId port) {
  if (!sm.isIntfLagMemberActive(port)) return false;
  const Kelp::LagStatus* const lag = sm.kelpStatus()->lagStatus(sm.configuredLag(port));
  return !lag || lag->memberId(port).isNull();
}

}  // namespace

void AgentSm::doSetStpState(IntfId intf) {
  BLINK_TRACE(8, "doSetStpState intfId ", intf);
  if (!initialized()) return;
  const KelpStatusCache* const port = kelpStatusCacheDir()->kelpStatusGen2Plus(intf);
  if (!port || port->spId == 0) {
    BLINK_TRACE(3, "No portMap for ", intf);
    return;
  }

  const bool forwarding = !waitsToJoinLag(*this, intf);
  MOX_TRACE(8, "doSetStpState spid:", port->spId, " fapId:", port->fapId,
            " fapPortId:", port->fapPortId, "forwarding:", int{forwarding});
  BLINK_LOG(8, "doSetStpState spid:", port->spId, " fapId:", port->fapId,
            " fapPortId:", port->fapPortId, " forwarding:", forwarding);
  xactTopoStateConfigDir()->xactTopoStateConfigIs(port->spId, port->fapId, port->fapPortId,
                                                  hwStpTopoId, forwarding);
}

void AgentSm::doSetStpState() {
  BLINK_TRACE(8, "doSetStpState");
  for (const auto& entry : kelpStatusCacheDir()->intfIdBySpIdIterator()) {
    const IntfId port = entry.value;
    // Not the entry's key: all ports without a name share one place in the cache.
    if (xactTopoStateConfigDir()->xactTopoStateConfigHas(intfIdToSpId(port))) {
      // The completion of that request arms the processor.
      dirtyLagMemberIs(port, true);
    } else {
      doSetStpState(port);
    }
  }
  // A place that a port has left, or that a port without a name has taken, such as a recirculation
  // port, is in no port-channel and forwards. Nothing above writes it again, so the shadows tell
  // which of them are still blocked, after a restart too.
  const Mox::Ptr<const BitVector> blocked = topoSchanSm()->stpBlockedPorts();
  for (const U32 spId : blocked->setBits()) {
    doClearStpBlock(static_cast<SpId>(spId));
  }
}

void AgentSm::doClearStpBlock(SpId spId) {
  if (!initialized() || spId == 0 || kelpStatusCacheDir()->intfIdBySpId(spId)) return;
  if (xactTopoStateConfigDir()->xactTopoStateConfigHas(spId)) return;
  if (!topoSchanSm()->isStpBlocked(spId)) return;
  const U32 portsPerFap = constants()->frontPanelPortsPerFap();
  const Kelp::FapId fap(static_cast<U16>(spId / portsPerFap));
  const Kelp::FapPortId fapPortId = spId % portsPerFap;
  MOX_TRACE(8, "doClearStpBlock spid:", spId, " fapId:", fap, " fapPortId:", fapPortId);
  BLINK_LOG(8, "doClearStpBlock spid:", spId, " fapId:", fap, " fapPortId:", fapPortId);
  xactTopoStateConfigDir()->xactTopoStateConfigIs(spId, fap, fapPortId, hwStpTopoId,
                                                  /*forwarding=*/true);
}

}  // namespace Hardware::KelpTopo
