// The ingress, blocked and egress port vectors of each tag.
#include "backlog/TopoDirs.h"
#include "vlanmapping/VlanMappingCodef.h"

namespace Hardware::KelpTopo {

bool VlanMappingXactSm::doUpdateDot1qTagOnIntf(IntfId intfId, VlanId vlanTag,
                                               Bridging::VlanIdOrNone vlan, bool add,
                                               VlanMappingDirectionType dir) {
  using enum VlanMappingDirectionType;
  if (isIntfLag(intfId)) return true;
  MOX_TRACE(8, "doUpdateDot1qTagOnIntf, intfId: ", intfId, " vlanTag: ", vlanTag, " vlan: ", vlan,
            " dir:", dir);
  if (add) doAllocateTagVectors(vlanTag);
  if (!ingressVlanTagPortBitVectorHas(vlanTag)) return true;

  const KelpStatusCache* const port = kelpStatusCache()->kelpStatusGen2Plus(intfId);
  if (!port) {
    MOX_TRACE(1, "doUpdateDot1qTagOnIntf kelpStatusGen2Plus is missing for intf ", intfId);
    return false;
  }
  const SpId spId = port->spId;
  if (spId == 0) return false;

  MOX_TRACE(5, "Add?:", add, " port:", spId, " to PortBitVector of vlanTag: ", vlanTag,
            " dir:", dir);
  if (dir == ingress || dir == both) {
    // A native mapping needs no membership, but gives way to spanning tree in the tag's own
    // topology. It then only admits nothing, and takes out no other client's bit.
    const bool admitted = add && (vlan ? isHwMember(spId, VlanId(vlan.value()))
                                       : !agentSm()->isListedAsBlocked(vlanTag, intfId));
    ingressVlanTagPortBitVector(vlanTag)->doSetVal(spId, admitted);
    blockedVlanPortBitVector(vlanTag)->doSetVal(spId, add && vlan && !admitted);
  }
  if (dir == egress || dir == both) egressVlanTagPortBitVector(vlanTag)->doSetVal(spId, add);
  vlanMappingCodef()->doQueue(vlanTag);
  // Admitted into the VLAN, or without a translation into the tag's own.
  if (dir == ingress || dir == both) doHoldUp(vlan ? VlanId(vlan.value()) : vlanTag, vlanTag);
  return true;
}

void VlanMappingXactSm::doHoldUp(VlanId vlan, VlanId tag) {
  const Mox::Name topoName = agentSm()->mappedTopo(vlan);
  if (topoName.empty()) return;
  // Now, or a request that completes before the tag's turn would pass for the awaited one.
  vlanMappingCodef()->doMarkDirtyIfInFlight(tag);
  // Also one at rest: till then its published states don't say what the chips admit, and a port
  // that turns to learning without being programmed must wait too.
  agentSm()->dirtyTopoDir()->topoIs(topoName)->tagIs(tag, true);
}

void VlanMappingXactSm::doAllocateTagVectors(VlanId vlanTag) {
  if (ingressVlanTagPortBitVectorHas(vlanTag)) return;
  MOX_TRACE(5, "Allocating bit vectors for vlanTag: ", vlanTag);
  ingressVlanTagPortBitVectorIs(vlanTag, constants()->newPortVector());
  egressVlanTagPortBitVectorIs(vlanTag, constants()->newPortVector());
  blockedVlanPortBitVectorIs(vlanTag, constants()->newPortVector());
  // Even if no port gets a bit: the chips may still hold one from before a restart.
  vlanMappingCodef()->doQueue(vlanTag);
}

void VlanMappingXactSm::doClearTagVectors() {
  for (const VlanId tag : ingressVlanTagPortBitVectorKeys()) {
    for (BitVector* ports : {ingressVlanTagPortBitVector(tag), egressVlanTagPortBitVector(tag),
                             blockedVlanPortBitVector(tag)}) {
      if (ports->isEmpty()) continue;
      ports->doClear();
      vlanMappingCodef()->doQueue(tag);
    }
  }
}

bool VlanMappingXactSm::isHwMember(SpId spId, VlanId vlan) {
  if (membershipMemo_) return membershipMemo_->members(vlan).data(spId);
  return agentSm()->doCalculateHwPortBitVector(vlan)->data(spId);
}

const BitVector& VlanMappingXactSm::MembershipMemo::members(VlanId vlan) {
  if (!members_.find(vlan)) members_.insert(vlan, sm_.agentSm()->doCalculateHwPortBitVector(vlan));
  return **members_.find(vlan);
}

}  // namespace Hardware::KelpTopo
