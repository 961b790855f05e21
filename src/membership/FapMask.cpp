// The published set of FAPs on which each VLAN has a member port, forwarding or not.

#include "agentsm/AgentSm.h"
#include "backlog/LagDirs.h"

namespace Hardware::KelpTopo {
namespace {

SchanAccel::Fapmask memberFaps(const AgentSm& sm, const Bridging::VlanConfig& config) {
  SchanAccel::Fapmask faps;
  const auto addFapOf = [&](Fabra::IntfId intf) {
    const KelpStatusCache* const port = sm.gen2PlusPort(intf);
    if (port) faps.fapIdIs(SchanAccel::FapId(port->fapId.value()), true);
  };

  for (const Fabra::IntfId intf : config.intfKeys()) {
    MOX_TRACE(5, "Adding port ", intf);
    if (sm.isIntfLagMemberActive(intf)) {
      MOX_TRACE(5, "port ", intf, " is a member of lag ", sm.configuredLag(intf),
                " skipping add to vlanFapMask and continuing");
    } else if (!isIntfLag(intf)) {
      addFapOf(intf);
    } else if (const LagMembers members = sm.lagConfigDir()->membersOf(intf)) {
      MOX_TRACE(5, "Adding lag port ", intf, " to vlanFapMask");
      for (const Fabra::IntfId port : members) {
        MOX_TRACE(5, "Adding lag member port ", port, " to vlanFapMask");
        addFapOf(port);
      }
    }
  }
  return faps;
}

}  // namespace

void AgentSm::doUpdateVlanFapMapping(VlanId vlanId, bool update) {
  MOX_TRACE(8, "doUpdateVlanFapMapping::IsUpdate :", update);
  const Blinklog::BlockTimerMsg timer(__func__);
  const Bridging::VlanConfig* const config = brConfig()->vlanConfig(vlanId);
  if (!config) {
    vlanFapConfigDir()->vlanFapMaskDel(vlanId);
    return;
  }

  // An absent entry reads as the empty mask, so a VLAN that never had a FAP gets no entry.
  const SchanAccel::Fapmask vlanFapMask = memberFaps(*this, *config);
  if (vlanFapMask == vlanFapConfigDir()->vlanFapMask(vlanId)) return;
  MOX_ASSERT(update, "vlanFapMask == vlanFapConfigDir()->vlanFapMask( vlanId )");
  vlanFapConfigDir()->vlanFapMaskIs(vlanId, vlanFapMask);
}

}  // namespace Hardware::KelpTopo
