/*
 * Works a VLAN through two steps. doServe() computes the membership and tag vectors, posts them
 * and updates the FAP mapping; handleServed() then enters the VLAN in the translation backlog.
 * posting_ marks the VLAN from the post to that hand-over, so that a completion in between can be
 * held back and delivered last.
 */
#include "backlog/VlanCodef.h"

#include "agentsm/AgentSm.h"

namespace Hardware::KelpTopo {

VlanCodef::VlanCodef(const Inputs& inputs, AgentSm* agentSm)
    : ClientCodef(inputs,
                  {.name = "VlanCodef",
                   .replayDoneMessage = " restoration done agentsm ",
                   .requeuePrefix = "vlan ",
                   .requeueSuffix = " saw update since we fired xaction,  marking dirty again",
                   .binaryTrace = true}),
      agentSm_(agentSm) {}

void VlanCodef::doArm() { agentSm()->doScheduleVlanBacklogProcessing(); }

void VlanCodef::doServe(Bridging::VlanId vlan) {
  const Mox::Ptr<BitVector> hwPortBits = agentSm()->doCalculateHwPortBitVector(vlan);
  const Mox::Ptr<BitVector> tagBits = agentSm()->doUpdateVlanPortTagBitVector(vlan);
  // Set before the post: if the request completes inside that call, doDeferPortStatus() must
  // already recognize the VLAN.
  posting_ = vlan;
  agentSm()->doProgramPortVlanInHw(vlan, hwPortBits, tagBits, /*verify=*/false);
  agentSm()->doUpdateVlanFapMapping(vlan, /*update=*/true);
}

void VlanCodef::handleServed(Bridging::VlanId vlan) {
  agentSm()->backlogForVlanMapping()->vlanBacklogIs(vlan, true);
  agentSm()->backlogForVlanMapping()->vlanBacklogEmptyIs(false);
  posting_ = {};
  // The exchange resets the flag, so a completion held for this VLAN isn't reported again for the
  // next one.
  if (std::exchange(completedAtOnce_, false)) agentSm()->doUpdateTopoPortStatus(vlan);
}

bool VlanCodef::doDeferPortStatus(Bridging::VlanId vlan) {
  if (posting_ != Bridging::VlanIdOrNone(vlan)) return false;
  completedAtOnce_ = true;
  return true;
}

void AgentSm::doScheduleVlanBacklogProcessing() {
  MOX_TRACE(8, "doScheduleVlanBacklogProcessing");
  vlanCodef()->doScheduleBacklogProcessing();
}

}  // namespace Hardware::KelpTopo
