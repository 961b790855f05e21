#include "subintf/KelpTopoSubIntfIvyHelper.h"

#include "subintf/SubIntfVlanCodef.h"

namespace Hardware::KelpTopo {

IvyTypes::TableAddStatus KelpTopoSubIntfIvyHelper::addTagToVlanMap(
    IntfId intfId, VlanId internalVlanId, VlanId vlanTag, bool /*isLagMember*/, bool isLag) {
  if (!isLag) {
    MOX_TRACE(0, "KelpTopoSubIntfIvyHelper::addTagToVlanMap( ", intfId, " )");
    doAddVlanOnIntf(intfId, internalVlanId, /*isInternal=*/true);
    doAddVlanOnIntf(intfId, vlanTag, /*isInternal=*/false);
  }
  return IvyTypes::TableAddStatus::success;
}

void KelpTopoSubIntfIvyHelper::deleteTagToVlanMap(IntfId intfId, VlanId internalVlanId,
                                                  VlanId vlanTag, bool isLag,
                                                  bool /*isLagMember*/) {
  if (isLag) return;
  MOX_TRACE(0, "KelpTopoSubIntfIvyHelper::deleteTagToVlanMap( ", intfId, " )");
  doRemoveVlanOnIntf(intfId, internalVlanId, /*isInternal=*/true);
  doRemoveVlanOnIntf(intfId, vlanTag, /*isInternal=*/false);
}

void KelpTopoSubIntfIvyHelper::handleVerify(IntfId intfId, VlanId internalVlanId, VlanId vlanTag,
                                            bool /*isLagMember*/, bool isLag) const {
  if (isLag) return;
  MOX_TRACE(0, "KelpTopoSubIntfIvyHelper::handleVerify( ", intfId, " , ", internalVlanId, " )");
  doVerifyVlanOnIntf(intfId, internalVlanId, /*isInternal=*/true);
  doVerifyVlanOnIntf(intfId, vlanTag, /*isInternal=*/false);
}

void KelpTopoSubIntfIvyHelper::preInitializeSm() {
  MOX_TRACE(8, "KelpTopoSubIntfIvyHelper::preInitializeSm");
  subIntfSm()->initializeCodef();
}

void KelpTopoSubIntfIvyHelper::doAddVlanOnIntf(IntfId intfId, VlanId vlanId, bool isInternal) {
  MOX_TRACE(8, "doAddVlanOnIntf, intfId: ", intfId, " vlanId: ", vlanId);
  if (!portVector(vlanId, isInternal)) doAllocatePortVector(vlanId, isInternal);
  const SpId spId = subIntfSm()->kelpStatusCacheDir()->intfIdToSpId(intfId);
  if (spId == 0) return;

  portVector(vlanId, isInternal)->doSet(spId);
  subIntfSm()->subIntfVlanCodef()->doQueue(vlanId);
}

void KelpTopoSubIntfIvyHelper::doRemoveVlanOnIntf(IntfId intfId, VlanId vlanId, bool isInternal) {
  MOX_TRACE(8, "doRemoveVlanOnIntf, intfId: ", intfId, " vlanId: ", vlanId,
            " isInternal: ", isInternal);
  BitVector* const ports = portVector(vlanId, isInternal);
  if (!ports) {
    MOX_TRACE(8, "doRemoveVlanOnIntf", "bitVector was not allocated");
    return;
  }
  const SpId spId = subIntfSm()->kelpStatusCacheDir()->intfIdToSpId(intfId);
  if (spId == 0 || isStillNeeded(intfId, vlanId, isInternal)) return;

  MOX_TRACE(5, "Removing ", spId, " from BitVector of vlanId: ", vlanId);
  ports->doClear(spId);
  subIntfSm()->subIntfVlanCodef()->doQueue(vlanId);
}

void KelpTopoSubIntfIvyHelper::doVerifyVlanOnIntf(IntfId intfId, VlanId vlanId,
                                                  bool isInternal) const {
  const SpId spId = subIntfSm()->kelpStatusCacheDir()->intfIdToSpId(intfId);
  if (spId == 0) return;

  const BitVector* const ports = portVector(vlanId, isInternal);
  const bool hasPort = ports && ports->data(spId);
  if (isInternal) {
    MOX_ASSERT(hasPort, "subIntfSm()->vlanPortEgressBitVector( vlanId )->data( spId )");
  } else {
    MOX_ASSERT(hasPort, "subIntfSm()->vlanPortIngressBitVector( vlanId )->data( spId )");
  }
  // While a change is on its way to the writer, the shadows rightly differ from the vectors.
  if (subIntfSm()->subIntfVlanCodef()->isSettled(vlanId)) {
    subIntfSm()->doCreateXactConfig(vlanId, /*verify=*/true);
  }
}

BitVector* KelpTopoSubIntfIvyHelper::portVector(VlanId vlanId, bool isInternal) const {
  return isInternal ? subIntfSm()->vlanPortEgressBitVector(vlanId)
                    : subIntfSm()->vlanPortIngressBitVector(vlanId);
}

void KelpTopoSubIntfIvyHelper::doAllocatePortVector(VlanId vlanId, bool isInternal) {
  const auto ports = constants()->newPortVector();
  if (isInternal) {
    MOX_TRACE(5, "Allocating bit vlanPortEgressBitVector for vlanId: ", vlanId);
    subIntfSm()->vlanPortEgressBitVectorIs(vlanId, ports);
  } else {
    subIntfSm()->vlanPortIngressBitVectorIs(vlanId, ports);
  }
}

bool KelpTopoSubIntfIvyHelper::isStillNeeded(IntfId intfId, VlanId vlanId, bool isInternal) const {
  const Ivy::SubIntfIntVlanToTagMap* const others = subIntfSm()->hwIntVlanToTagConfig(intfId);
  return others && (isInternal ? others->usesInternalVlan(vlanId) : others->usesTag(vlanId));
}

}  // namespace Hardware::KelpTopo
