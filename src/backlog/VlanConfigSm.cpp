/*
 * Turns the membership changes of one VLAN into marks for the backlog processors. A Petra port
 * only causes a flush request when it leaves. For a LAG or a Gen2Plus port, handleIntf() updates
 * the bit in vlansOf(), marks the VLAN and schedules both processors; LAGs and active LAG members
 * also put ports into the LAG backlog. Membership is read from the current entry on every call, so
 * joins, departures and repeats take the same path.
 */
#include "backlog/VlanConfigSm.h"

#include "agentsm/AgentSm.h"
#include "backlog/LagDirs.h"

namespace Hardware::KelpTopo {

class VlanConfigSm::MoxVlanConfig final
    : public Mox::Reactor<const Bridging::VlanConfig, VlanConfigSm> {
  using Reactor::Reactor;
  void onIntf(Fabra::IntfId intf) override { owner().handleIntf(intf); }
  void handleRebind() override { owner().handleIntf(); }
};

VlanConfigSm::VlanConfigSm(Bridging::VlanId vid, const Bridging::VlanConfig* vlanConfig,
                           AgentSm* agentSm)
    : vid_(vid), agentSm_(agentSm) {
  vlanConfigIs(vlanConfig);
  MOX_TRACE(8, "VlanConfigSm::handleInitialized Vid: ", vid);
  handleIntf();
}

void VlanConfigSm::handleIntf() {
  MOX_TRACE(8, "handleIntf Vid: ", vid_);
  for (const Fabra::IntfId intf : vlanConfig()->intfKeys()) handleIntf(intf);
}

void VlanConfigSm::doFollowVlanConfig(const Bridging::VlanConfig* config) {
  // Holds the former entry past vlanConfigIs(), since the loop below still reads its members.
  const Mox::Ptr<const Bridging::VlanConfig> former = vlanConfig();
  if (config == former) return;
  // The new entry must be in place before the departed members are handled, because handleIntf()
  // looks membership up in vlanConfig().
  vlanConfigIs(config);
  // The new entry's members have been handled; those that only the former one had have left.
  for (const Fabra::IntfId intf : former->intfKeys()) {
    // If the former entry has interfaces 1 and 2 and the new one 2 and 3, only 1 is handled here,
    // and its bit is cleared.
    if (!config->intfHas(intf)) handleIntf(intf);
  }
}

void VlanConfigSm::handleIntf(Fabra::IntfId intf) {
  BLINK_TRACE(8, "handleIntf Vid: ", vid_, " Intf: ", intf, " intfName: ", intf);
  AgentSm& sm = *agentSm();
  const bool member = vlanConfig()->intfHas(intf);
  if (sm.isPetraPort(intf)) {
    MOX_TRACE(6, "Petra port, flush the interface and return");
    if (!member) sm.doRequestFlush(vid_, intf, KelpTopoFlushTypes::flushTypeNonGen2PlusPort);
    return;
  }

  const KelpStatusCache* const port = sm.gen2PlusPort(intf);
  // Anything else gets no bit and leaves no mark.
  if (!port && !isIntfLag(intf)) return;

  sm.vlansOf(intf).doSetVal(vid_.value(), member);
  if (!port) {
    handleLag(intf, member);
  } else if (sm.isIntfLagMemberActive(intf)) {
    handleLagMemberPort(intf, member);
  } else {
    // port can't be null here, as the first branch has taken that case.
    handlePort(intf, port->spId, member);
  }
  sm.vlanBacklogDir()->vlanBacklogIs(vid_, true);
  sm.doScheduleLagBacklogProcessing();
  sm.doScheduleVlanBacklogProcessing();
}

// handleIntf() asks for a flush only once the interface is missing from the entry. Here the entry
// still lists the ports, so the flushes are requested directly.
void VlanConfigSm::doFlushPetraPorts() {
  AgentSm& sm = *agentSm();
  for (const Fabra::IntfId intf : vlanConfig()->intfKeys()) {
    if (sm.isPetraPort(intf)) {
      sm.doRequestFlush(vid_, intf, KelpTopoFlushTypes::flushTypeNonGen2PlusPort);
    }
  }
}

void VlanConfigSm::handleLagMemberPort(Fabra::IntfId port, bool member) {
  MOX_TRACE(5, "port ", port, " is a member of lag ", agentSm()->configuredLag(port),
            " skipping adding to vlanPortBitVector ");
  if (member) {
    BLINK_TRACE(5, "intf ", port, " is a member of vlan ", vid_);
  } else {
    BLINK_TRACE(5, "intf ", port, " is not a member of vlan ", vid_);
  }
  MOX_TRACE(5, "marking Vlan ", vid_, " dirty and returning");
  // The mark says only that the port must be looked at again; it is the same for a join and a
  // departure.
  agentSm()->lagBacklogDir()->lagBacklogIs(port, true);
}

// Only traces: the bit and the VLAN's mark come from handleIntf().
void VlanConfigSm::handlePort(Fabra::IntfId port, SpId spId, bool member) {
  traceMembership(port, member);
  MOX_TRACE(5, " spId for intf ", port, " is ", spId);
  MOX_TRACE(3, "marking Vlan ", vid_, " dirty ");
}

void VlanConfigSm::handleLag(Fabra::IntfId lag, bool member) {
  traceMembership(lag, member);
  MOX_TRACE(5, " mappedId for intf ", lag, " is ", agentSm()->lagIntfIdToMappedId(lag));
  // A LAG without members marks no port, but handleIntf() still marks the VLAN.
  if (const LagMembers members = agentSm()->lagConfigDir()->membersOf(lag)) {
    BLINK_TRACE(3, "marking members of lag ", lag, " dirty ");
    for (const Fabra::IntfId port : members) {
      BLINK_TRACE(3, "marking member port ", port, " dirty ");
      agentSm()->lagBacklogDir()->lagBacklogIs(port, true);
    }
  }
  MOX_TRACE(3, "marking Vlan ", vid_, " dirty ");
}

void VlanConfigSm::traceMembership(Fabra::IntfId intf, bool member) const {
  if (member) {
    BLINK_TRACE(5, "port ", intf, " is a member of vlan ", vid_);
  } else {
    BLINK_TRACE(5, "port ", intf, " is not a member of vlan ", vid_);
  }
}

}  // namespace Hardware::KelpTopo
