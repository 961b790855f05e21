#include "vlanmapping/VlanMappingXactSm.h"

#include "backlog/LagDirs.h"
#include "mox/Operations.h"
#include "vlanmapping/VlanMappingCodef.h"
#include "vlanmapping/XlateStatus.h"

namespace Hardware::KelpTopo {

class VlanMappingXactSm::MoxKelpVlanMappingStatusDir final
    : public Mox::Reactor<const Kelp::KelpVlanXlateStatusDir, VlanMappingXactSm> {
  using Reactor::Reactor;

  void onVlanXlateStatus(IntfId intf) override {
    owner().xlateStatusFollow(intf, notifier()->vlanXlateStatus(intf));
  }
  void handleInitialized() override { handleRebind(); }
  void handleRebind() override {
    const MembershipMemo memo(owner());
    owner().xlateStatusFollowAll(notifier()->vlanXlateStatusIterator());
  }
};

class VlanMappingXactSm::MoxTopoAgentDirtyVlanBacklog final
    : public Mox::Reactor<VlanBacklogDir, VlanMappingXactSm> {
  using Reactor::Reactor;

  void onVlanBacklogEmpty() override { owner().handleTopoAgentDirtyVlan(); }
  // The flag won't change again before the VLANs that already wait have been taken.
  void handleInitialized() override { owner().handleTopoAgentDirtyVlan(); }
  void handleRebind() override { owner().handleTopoAgentDirtyVlan(); }
};

class VlanMappingXactSm::MoxAgentLagBacklogDir final
    : public Mox::Reactor<const LagBacklogDir, VlanMappingXactSm> {
  using Reactor::Reactor;

  void onLagBacklog(IntfId port) override { owner().handleAgentLagBacklog(port); }
};

VlanMappingXactSm::VlanMappingXactSm(const Inputs& inputs) : inputs_(inputs) {
  handleInitialized();
}

void VlanMappingXactSm::moxExpose(Mox::Operations& operations) {
  operations.operation("doVerify", this, &VlanMappingXactSm::doVerify);
}

void VlanMappingXactSm::handleInitialized() {
  MOX_TRACE(8, "void Hardware::KelpTopo::VlanMappingXactSm::handleInitialized()");
  vlanMappingCodefIs(ClientCodef::join(*this, AppId::appVlanMappingSm, inputs_.plumbing,
                                       vlanBacklogDirIs("vlanBacklogDir")),
                     this);
  portEgressBitVectorIs(constants()->newPortVector());

  // Every tag has its final bits before the processor first runs, so that the replay which it then
  // reports takes nothing out of the chips that belongs there.
  doAdoptPublishedStatus();
  kelpVlanMappingStatusDirIs(inputs_.kelpVlanMappingStatusDir);
  topoAgentDirtyVlanBacklogIs(inputs_.topoAgentDirtyVlanBacklog);
  agentLagBacklogDirIs(Mox::Ptr<const LagBacklogDir>(agentSm()->lagBacklogDir()));
  kelpStatusIs(inputs_.kelpStatus);
  handlePortMapVersion();
}

/// What a crashed run has left published may still be in the chips. Each of those tags gets a
/// request, even if nothing uses it any more.
void VlanMappingXactSm::doAdoptPublishedStatus() {
  for (const auto& [intf, published] : vlanXlateStatusDir()->vlanXlateStatusIterator()) {
    for (const Direction& dir : {ingressDirection, egressDirection}) {
      // A port-channel's translations are published, but never reach the chips.
      if (isIntfLag(intf)) continue;
      for (const auto& [key, value] : (*published.*dir.xlateIterator)()) {
        if (value) doAllocateTagVectors(dir.pairing(key, value).tag);
      }
      if (const auto tag = nativeTag((*published.*dir.native)())) {
        doAllocateTagVectors(VlanId(tag.value()));
      }
    }
    if (!inputs_.kelpVlanMappingStatusDir->vlanXlateStatusHas(intf)) {
      vlanXlateStatusDir()->vlanXlateStatusDel(intf);
    }
  }
}

void VlanMappingXactSm::handlePortMapVersion() {
  const PortMapStyle style{.trace = moxTrace, .entryNamesVersion = true};
  const PortMapTurn turn{.waitsFor = &kelpStatusCache()->built()};
  MoxKelpStatus::handle(
      *this, style,
      [this](U32) {
        // Any bit may now stand for another port. Nothing is posted before all are set again.
        doClearTagVectors();
        const MembershipMemo memo(*this);
        for (const auto& entry : xlateStatusIterator()) entry.value->doResync();
      },
      turn);
}

void VlanMappingXactSm::ingressPairingIs(IntfId intfId, Pairing pairing, bool present) {
  const IngressTranslation translation{pairing.vlan, intfId, pairing.tag};
  if (present) {
    ingressTranslations_.insert(translation);
  } else {
    ingressTranslations_.erase(translation);
  }
}

void VlanMappingXactSm::ingressNativeTagIs(IntfId intfId, Bridging::VlanIdOrNone old,
                                           Bridging::VlanIdOrNone tag) {
  if (old) ingressNatives_.erase({VlanId(old.value()), intfId});
  if (tag) ingressNatives_.insert({VlanId(tag.value()), intfId});
}

void VlanMappingXactSm::handleAgentLagBacklog(IntfId port) {
  if (MoxXlateStatus* status = xlateStatus(port)) status->ingress()->doFollowNativeMapping();
}

void VlanMappingXactSm::handleTopoAgentDirtyVlan() {
  MOX_TRACE(8, "handleTopoAgentDirtyVlan");
  VlanBacklogDir& backlog = *topoAgentDirtyVlanBacklog();
  if (backlog.vlanBacklogEmpty()) return;

  for (const VlanId vlan : backlog.vlanBacklogKeys()) {
    doFollowVlan(vlan);
    backlog.vlanBacklogDel(vlan);
  }
  backlog.vlanBacklogEmptyIs(true);
}

void VlanMappingXactSm::doFollowVlan(VlanId vlan) {
  const MembershipMemo memo(*this);
  for (auto i = ingressTranslations_.lower_bound({vlan, IntfId(), VlanId()});
       i != ingressTranslations_.end() && i->vlan == vlan; ++i) {
    MOX_TRACE(8, "handleTopoAgentDirtyVlan: vlan:", i->tag);
    xlateStatus(i->intfId)->ingress()->doProgramTag(i->tag);
  }
  // The VLAN's topology decides for the native mappings that program its id as a tag.
  for (auto i = ingressNatives_.lower_bound({vlan, IntfId()});
       i != ingressNatives_.end() && i->first == vlan; ++i) {
    MOX_TRACE(8, "handleTopoAgentDirtyVlan: native mapping of ", i->second);
    xlateStatus(i->second)->ingress()->doFollowNativeMapping();
  }
}

void VlanMappingXactSm::doCreateXactConfig(VlanId vlanId) {
  MOX_TRACE(8, "doCreateXactConfig, vlanId: ", vlanId);
  if (!ingressVlanTagPortBitVectorHas(vlanId)) return;
  MOX_ASSERT(!xactConfigApp()->xactConfigHas(vlanId), "0");
  xactConfigApp()->xactConfigIs(vlanId, ingressVlanTagPortBitVector(vlanId), portEgressBitVector(),
                                egressVlanTagPortBitVector(vlanId),
                                blockedVlanPortBitVector(vlanId), /*verify=*/false);
}

void VlanMappingXactSm::handleXactStatus(Bridging::VlanIdOrAnyOrNone vlanId) {
  MOX_TRACE(8, "handleXactStatus VlanId: ", vlanId);
  if (!xactStatusApp()->xactStatusHas(vlanId)) return;
  const VlanId tag(vlanId.value());
  // A dirty request was put off by the writer, or posted before a change that a topology awaits.
  const XactConfig* const request = xactConfigApp()->xactConfig(tag);
  const bool current = request && !request->dirty();
  vlanMappingCodef()->doRetire(tag);
  if (current) agentSm()->doStopAwaitingTag(tag);
}

}  // namespace Hardware::KelpTopo
