// The verify pass of the VLAN-translation client. It reads the input afresh, and none of the
// records from which the vectors were made.
#include "vlanmapping/VlanMappingXactSm.h"

namespace Hardware::KelpTopo {

/// The checks of one interface.
class VlanMappingXactSm::Verifier {
 public:
  Verifier(VlanMappingXactSm& sm, const Bridging::VlanXlateStatus& input,
           const Bridging::VlanXlateStatus& published)
      : sm_(sm),
        input_(input),
        published_(published),
        hasVectors_(!isIntfLag(input.intfId())),
        spId_(sm.kelpStatusCache()->intfIdToSpId(input.intfId())) {}

  void verify() const {
    verifyTranslations(egressDirection);
    verifyTranslations(ingressDirection);
    if (verifyNative(ingressDirection)) verifyNative(egressDirection);
  }

 private:
  void verifyTranslations(const Direction& dir) const {
    U32 count = 0;
    for (const auto& [key, value] : (input_.*dir.xlateIterator)()) {
      if (!value && !dir.isIngress()) continue;
      const Pairing pairing = dir.pairing(key, value);
      if (hasVectors_) {
        const BitVector& ports = dir.isIngress() ? portsOf(dir, pairing.tag) : senders(pairing.tag);
        // A port without a bit has its mappings neither programmed nor published.
        if (!spId_) continue;
        dir.isIngress() ? verifyAdmission(pairing, ports) : verifyBit(ports);
      }
      ++count;
      MOX_ASSERT((published_.*dir.xlate)(key) == value,
                 Mox::join({"vxsGlobal->hw", dir.title, "VlanXlate( iter.key() ) == *iter"}));
    }
    MOX_ASSERT((published_.*dir.xlates)() == count,
               Mox::join({"vxs->hw", dir.title, "VlanXlates() == vxsGlobal->hw", dir.title,
                          "VlanXlates()"}));
  }

  void verifyAdmission(Pairing pairing, const BitVector& ports) const {
    // The native mapping decides the bit of a tag that it shares.
    if (nativeTag(input_.hwIngressNativeVlanXlate()) == Bridging::VlanIdOrNone(pairing.tag)) return;
    // The tag follows only when the main client has served the VLAN.
    if (sm_.agentSm()->isVlanChanging(pairing.vlan)) return;
    const bool member = sm_.isHwMember(spId_, pairing.vlan);
    MOX_TRACE(8, "VlanPortBit(", pairing.vlan, "): ", member, " VlanXlateBit(", pairing.tag,
              "): ", ports.data(spId_));
    MOX_ASSERT(member == ports.data(spId_), "hwVlanPortBitVetor->data( spId ) == bv->data( spId )");
  }

  /// False when the port has no bit to look at, which ends its checks.
  bool verifyNative(const Direction& dir) const {
    const Bridging::VlanXlateMapping* mapping = (input_.*dir.native)();
    if (!mapping) return true;
    if (const auto tag = nativeTag(mapping); tag && hasVectors_) {
      const BitVector& ports = portsOf(dir, VlanId(tag.value()));
      if (!spId_) return false;
      dir.isIngress() ? verifyNativeAdmission(VlanId(tag.value()), ports) : verifyBit(ports);
    }

    const auto same = [&](const char* id) {
      const Mox::String8 path = Mox::join({"->hw", dir.title, "NativeVlanXlate()->", id, "()"});
      return Mox::join({"vxs", path, " == vxsGlobal", path});
    };
    const Bridging::VlanXlateMapping* copy = (published_.*dir.native)();
    MOX_ASSERT(copy && copy->nativeVlanId() == mapping->nativeVlanId(), same("nativeVlanId"));
    MOX_ASSERT(copy->mappedVlanId() == mapping->mappedVlanId(), same("mappedVlanId"));
    return true;
  }

  void verifyNativeAdmission(VlanId tag, const BitVector& ports) const {
    // The tag's topology has its say once the main client has served the tag's VLAN.
    if (sm_.agentSm()->isVlanChanging(tag)) return;
    if (sm_.agentSm()->isListedAsBlocked(tag, input_.intfId())) {
      MOX_ASSERT(!ports.data(spId_), "!bv->data( spId )");
    } else {
      verifyBit(ports);
    }
  }

  void verifyBit(const BitVector& ports) const {
    MOX_ASSERT(ports.data(spId_), "bv->data( spId )");
  }

  const BitVector& portsOf(const Direction& dir, VlanId tag) const {
    const BitVector* ports = dir.isIngress() ? sm_.ingressVlanTagPortBitVector(tag)
                                             : sm_.egressVlanTagPortBitVector(tag);
    MOX_ASSERT(ports, "!!bv");
    return *ports;
  }

  const BitVector& senders(VlanId tag) const {
    if (const BitVector* ports = sm_.egressVlanTagPortBitVector(tag)) return *ports;
    MOX_TRACE(8, "Bit vector for vlan: ", tag, " not found!");
    MOX_FAIL(R"(false && "Bit vecotr not found")");
  }

  VlanMappingXactSm& sm_;
  const Bridging::VlanXlateStatus& input_;
  const Bridging::VlanXlateStatus& published_;
  const bool hasVectors_;
  const SpId spId_;
};

void VlanMappingXactSm::doVerify() {
  MOX_TRACE(8, "doVerify");
  MOX_ASSERT(kelpVlanMappingStatusDir());
  const MembershipMemo memo(*this);
  for (const auto& [intf, input] : kelpVlanMappingStatusDir()->vlanXlateStatusIterator()) {
    const Bridging::VlanXlateStatus* published = vlanXlateStatusDir()->vlanXlateStatus(intf);
    MOX_ASSERT(published, "vxsGlobal");
    Verifier(*this, *input, *published).verify();
  }
  MOX_ASSERT(vlanXlateStatusDir()->vlanXlateStatuss() ==
             kelpVlanMappingStatusDir()->vlanXlateStatuss());
}

}  // namespace Hardware::KelpTopo
