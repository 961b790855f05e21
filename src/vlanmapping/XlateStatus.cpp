#include "vlanmapping/XlateStatus.h"

namespace Hardware::KelpTopo {

void MoxXlateStatus::handleInitialized() {
  MOX_TRACE(8, "VlanMappingXactSm::MoxXlateStatus::handleInitialized: ", intf());
  owner().vlanXlateStatusDir()->vlanXlateStatusIs(intf());
  ingressIs(this, &ingressDirection);
  egressIs(this, &egressDirection);
  doResync();
}

void MoxXlateStatus::doResync() {
  ingress()->handleNativeMapping();
  egress()->handleNativeMapping();
  ingress()->handleVlanXlate();
  egress()->handleVlanXlate();
}

void MoxXlateStatus::doCleanup() {
  MOX_TRACE(8, "VlanMappingXactSm::doCleanup: ", intf());
  // In a tear-down nothing more is posted, and the vectors go with their owner.
  if (!owner().moxBeingDestroyed()) {
    ingress()->doWithdrawAll();
    egress()->doWithdrawAll();
  }
  owner().vlanXlateStatusDir()->vlanXlateStatusDel(intf());
}

void XlateSm::handleVlanXlate(VlanId key) {
  MOX_TRACE(8, "VlanMappingXactSm::handle", dir_.title, "VlanXlate: ", intf(), ", ", dir_.keyName,
            ": ", key);
  const VlanIdOrNone value = (input().*dir_.xlate)(key);
  doRecord(key, value);
  if (value && doProgramTag(dir_.pairing(key, value).tag)) {
    (published().*dir_.xlateIs)(key, value);
  } else {
    (published().*dir_.xlateDel)(key);
  }

  // Reported and not raised, so that one bad entry ends neither a re-sync nor the start-up.
  if (dir_.isIngress() && !value && (input().*dir_.xlateHas)(key)) {
    Mox::reportHandlerError(Mox::join({intf(), ": tag ", key, ": ", VlanId::rangeError}));
  }
}

void XlateSm::handleVlanXlate() {
  MOX_TRACE(8, "VlanMappingXactSm::handle", dir_.title, "VlanXlate: ", intf());
  for (const auto& [key, value] : (published().*dir_.xlateIterator)()) {
    if (value == (input().*dir_.xlate)(key)) continue;
    const VlanIdOrNone tag = dir_.isIngress() ? key : value;
    const VlanIdOrNone vlan = dir_.isIngress() ? value : key;
    MOX_TRACE(8, "VlanMappingXactSm::handle", dir_.title, "VlanXlate: ", intf(), " cleaning ",
              dir_.type, " mapping: ", tag, " -> ", vlan);
    (published().*dir_.xlateDel)(key);
  }
  for (const VlanId key : recordedKeys()) {
    if (!(input().*dir_.xlateHas)(key)) doRecord(key, {});
  }
  for (const auto& entry : (input().*dir_.xlateIterator)()) handleVlanXlate(entry.key);
}

void XlateSm::doWithdrawAll() {
  for (const VlanId key : recordedKeys()) doRecord(key, {});
  doRecordNativeTag({});
}

/// Undoes the key's old pairing, if it had another; programming the new one is up to the caller.
void XlateSm::doRecord(VlanId key, VlanIdOrNone value) {
  if (value == recorded(key)) return;
  if (const VlanIdOrNone old = recordedDel(key)) {
    const Pairing pairing = dir_.pairing(key, old);
    pairingIs(pairing, false);
    doProgramTag(pairing.tag);
  }
  if (value) {
    recordedIs(key, value);
    pairingIs(dir_.pairing(key, value), true);
  }
}

void XlateSm::pairingIs(Pairing pairing, bool present) {
  if (present) {
    pairings_.insert(pairing);
  } else {
    pairings_.erase(pairing);
  }
  if (dir_.isIngress()) client().ingressPairingIs(intf(), pairing, present);
}

bool XlateSm::doProgramTag(VlanId tag) {
  // A native mapping needs the bit whatever the port is a member of, so it overrides a translation
  // of the same tag. Only spanning tree in the tag's own topology holds it back.
  const bool native = nativeTag_ == VlanIdOrNone(tag);
  const auto first = pairings_.lower_bound({tag, VlanId(VlanId::first)});
  const bool translated = first != pairings_.end() && first->tag == tag;
  const VlanIdOrNone vlan = translated && !native ? first->vlan : VlanIdOrNone();
  return client().doUpdateDot1qTagOnIntf(intf(), tag, vlan, native || translated, dir_.type);
}

VlanMappingXactSm& XlateSm::client() const { return xlateStatus_->owner(); }

Fabra::IntfId XlateSm::intf() const { return xlateStatus_->intf(); }

const Bridging::VlanXlateStatus& XlateSm::input() const { return *xlateStatus_->notifier(); }

Bridging::VlanXlateStatus& XlateSm::published() const {
  Bridging::VlanXlateStatus* status = client().vlanXlateStatusDir()->vlanXlateStatus(intf());
  MOX_ASSERT(status, "vlanXlateStatusDir()->vlanXlateStatus( intf() )");
  return *status;
}

}  // namespace Hardware::KelpTopo
