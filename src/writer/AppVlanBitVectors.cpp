#include "writer/AppVlanBitVectors.h"

namespace Hardware::KelpTopo {
namespace {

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
  VlanVectors& stored = *vlans_.find(request.vlan());
  keep(stored.ingress, request.portBitVector());
  keep(stored.egress, request.portEgressBitVector());
  keep(stored.tagged, request.portTagBitVector());
  keep(stored.excluded, request.excludePortBitVector());
}

void AppVlanBitVectors::doMergeInto(const VlanVectors& merged, Bridging::VlanId vlan) const {
  const VlanVectors* const stored = vlans_.find(vlan);
  if (!stored) return;
  merge(*merged.ingress, stored->ingress);
  merge(*merged.egress, stored->egress);
  merge(*merged.tagged, stored->tagged);
  merge(*merged.excluded, stored->excluded);
}

bool AppVlanBitVectors::isTagged(Bridging::VlanId vlan, SpId port) const {
  const VlanVectors* const stored = vlans_.find(vlan);
  return stored && stored->tagged && stored->tagged->data(port);
}

}  // namespace Hardware::KelpTopo
