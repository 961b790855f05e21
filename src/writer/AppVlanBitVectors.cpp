/*
 * Keeps copies of the four port vectors from the latest stored request of each VLAN, and adds them
 * to a caller's result. Storing again replaces all four, while merging only adds bits to what the
 * caller has gathered. A VLAN without an entry adds nothing.
 */
#include "writer/AppVlanBitVectors.h"

namespace Hardware::KelpTopo {
namespace {

// A null vector drops the earlier copy, so that bits of the previous request don't linger. The
// clone keeps the stored bits apart from later changes to the request's vector.
void keep(Mox::Ptr<BitVector>& stored, const BitVector* given) {
  if (given && stored) {
    given->doCopy(*stored);
  } else {
    stored = given ? given->clone() : nullptr;
  }
}

void merge(BitVector& into, const Mox::Ptr<BitVector>& stored) {
  if (stored) into.doMergeBitsFrom(*stored);
}

}  // namespace

void AppVlanBitVectors::doStore(const XactConfig& request) {
  if (!vlans_.find(request.vlan())) vlans_.insert(request.vlan(), {});
  RequestVectors& stored = *vlans_.find(request.vlan());
  keep(stored.ingressPortVlanBV, request.portBitVector());
  keep(stored.egressPortVlanBV, request.portEgressBitVector());
  keep(stored.portVlanTagBV, request.portTagBitVector());
  keep(stored.ingressExcludedPortVlanBV, request.excludePortBitVector());
}

// The caller must supply all four vectors in `merged`; only stored ones may be null.
void AppVlanBitVectors::doMergeInto(const RequestVectors& merged, Bridging::VlanId vlan) const {
  const RequestVectors* const stored = vlans_.find(vlan);
  if (!stored) return;
  merge(*merged.ingressPortVlanBV, stored->ingressPortVlanBV);
  merge(*merged.egressPortVlanBV, stored->egressPortVlanBV);
  merge(*merged.portVlanTagBV, stored->portVlanTagBV);
  merge(*merged.ingressExcludedPortVlanBV, stored->ingressExcludedPortVlanBV);
}

void AppVlanBitVectors::doMergeInto(RequestBits& merged, Bridging::VlanId vlan, SpId port) const {
  const RequestVectors* const stored = vlans_.find(vlan);
  if (!stored) return;
  // A missing vector counts as a clear bit, so a flag that is already true stays true.
  const auto has = [port](const Mox::Ptr<BitVector>& bits) { return bits && bits->data(port); };
  merged.ingress |= has(stored->ingressPortVlanBV);
  merged.egress |= has(stored->egressPortVlanBV);
  merged.tagged |= has(stored->portVlanTagBV);
  merged.excluded |= has(stored->ingressExcludedPortVlanBV);
}

bool AppVlanBitVectors::isTagged(Bridging::VlanId vlan, SpId port) const {
  const RequestVectors* const stored = vlans_.find(vlan);
  return stored && stored->portVlanTagBV && stored->portVlanTagBV->data(port);
}

}  // namespace Hardware::KelpTopo
