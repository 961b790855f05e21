// An interface's native mapping in one direction. Its mapped id is programmed as a tag that depends
// on no VLAN's members, only on spanning tree in the tag's own topology; its native id is only
// published.
#include "vlanmapping/XlateStatus.h"

namespace Hardware::KelpTopo {

class NativeVlanSm final : public Mox::Reactor<const Bridging::VlanXlateMapping, XlateSm> {
  using Reactor::Reactor;

  void onMappedVlanId() override { owner().handleNativeVlanXlate(); }
  void onNativeVlanId() override { owner().handleNativeVlanXlate(); }
};

void XlateSm::handleNativeMapping() {
  const Bridging::VlanXlateMapping* mapping = (input().*dir_.native)();
  if (mapping) {
    MOX_TRACE(8, "VlanMappingXactSm::handle", dir_.title, "NativeVlanXlate: creating for ", intf());
    MOX_ASSERT(client().vlanXlateStatusDir()->vlanXlateStatusHas(intf()), "status");
  }
  nativeVlanXlateMappingIs(mapping);
  handleNativeVlanXlate();
}

void XlateSm::handleNativeVlanXlate() {
  if (!nativeVlanXlateMapping()) {
    doRecordNativeTag({});
    (published().*dir_.nativeIs)(nullptr);
    return;
  }
  const VlanIdOrNone tag = nativeTag(nativeVlanXlateMapping());
  const bool add = static_cast<bool>(tag);
  MOX_TRACE(8, "NativeVlanSm::handleNativeVlanXlate, dir: ", dir_.type, " , intf: ", intf(),
            ", add:", add);
  doRecordNativeTag(tag);
  doPublishNative(!add || doProgramTag(VlanId(tag.value())));
}

/// Takes back the old tag, if it was another; programming the new one is up to the caller.
void XlateSm::doRecordNativeTag(VlanIdOrNone tag) {
  const VlanIdOrNone old = std::exchange(nativeTag_, tag);
  if (old == tag) return;
  if (dir_.isIngress()) client().ingressNativeTagIs(intf(), old, tag);
  if (old) doProgramTag(VlanId(old.value()));
}

void XlateSm::doFollowNativeMapping() {
  if (nativeTag_) doProgramTag(VlanId(nativeTag_.value()));
}

/// A mapping that couldn't be programmed is published without its ids.
void XlateSm::doPublishNative(bool accepted) {
  Mox::Ptr<Bridging::VlanXlateMapping> copy = (published().*dir_.native)();
  if (!copy) copy = Mox::make<Bridging::VlanXlateMapping>();
  copy->mappedVlanIdIs(accepted ? nativeVlanXlateMapping()->mappedVlanId() : VlanIdOrNone());
  copy->nativeVlanIdIs(accepted ? nativeVlanXlateMapping()->nativeVlanId() : VlanIdOrNone());
  (published().*dir_.nativeIs)(copy);
}

}  // namespace Hardware::KelpTopo
