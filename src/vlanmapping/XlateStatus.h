// One interface's translations: a reactor on its entry of the input, with a machine per direction.
// The interface has a published entry for as long as the reactor lives.
#pragma once

#include "vlanmapping/VlanMappingXactSm.h"

namespace Hardware::KelpTopo {

class NativeVlanSm;

/// One direction of one interface. It records every mapping of the input, programmed or not.
/// Several may use one tag, so a tag's bits are always worked out from all the records.
class XlateSm : public Mox::PtrInterface {
 public:
  using VlanId = Bridging::VlanId;
  using VlanIdOrNone = Bridging::VlanIdOrNone;

  MOX_TRACE_FACILITY("VlanMappingSm");

  XlateSm(const MoxXlateStatus* xlateStatus, const Direction* dir)
      : xlateStatus_(xlateStatus), dir_(*dir) {}
  MOX_ARGUMENTS(xlateStatus_, &dir_);

  /// Brings the port's bits for the tag in line with the records; false if the port can have none.
  bool doProgramTag(VlanId tag);
  /// Takes back every bit, and leaves what is published.
  void doWithdrawAll();

  // Translations, keyed by tag on ingress and by VLAN on egress.
  void handleVlanXlate(VlanId key);
  void handleVlanXlate();

  // The native mapping (NativeVlanSm.cpp).
  MOX_REACTOR(nativeVlanXlateMapping, NativeVlanSm, const Bridging::VlanXlateMapping);
  /// The input's mapping may have come, gone or been replaced.
  void handleNativeMapping();
  /// Its ids may have changed.
  void handleNativeVlanXlate();
  /// Programs the native mapping's tag again, for what spanning tree now says of the port.
  void doFollowNativeMapping();

 private:
  MOX_VALUES(recorded, Recorded, VlanId, VlanIdOrNone);

 private:
  void doRecord(VlanId key, VlanIdOrNone value);
  void pairingIs(Pairing pairing, bool present);
  void doRecordNativeTag(VlanIdOrNone tag);
  void doPublishNative(bool accepted);

  VlanMappingXactSm& client() const;
  Fabra::IntfId intf() const;
  const Bridging::VlanXlateStatus& input() const;
  Bridging::VlanXlateStatus& published() const;

  const MoxXlateStatus* const xlateStatus_;
  const Direction& dir_;
  /// The recorded translations once more, ordered by tag.
  std::set<Pairing> pairings_;
  VlanIdOrNone nativeTag_;
};

class MoxXlateStatus final
    : public Mox::Reactor<const Bridging::VlanXlateStatus, VlanMappingXactSm> {
 public:
  MOX_TRACE_FACILITY("VlanMappingSm");

  using Reactor::Reactor;

  MOX_OWNED(ingress, XlateSm);
  MOX_OWNED(egress, XlateSm);

  Fabra::IntfId intf() const { return notifier()->intfId(); }

  /// Programs and publishes all that the input has, and withdraws whatever else there is.
  void doResync();

 private:
  void handleInitialized() override;
  void handleRebind() override { doResync(); }
  void doCleanup() override;

  void onHwIngressVlanXlate(Bridging::VlanId tag) override { ingress()->handleVlanXlate(tag); }
  void onHwEgressVlanXlate(Bridging::VlanId vlan) override { egress()->handleVlanXlate(vlan); }
  void onHwIngressNativeVlanXlate() override { ingress()->handleNativeMapping(); }
  void onHwEgressNativeVlanXlate() override { egress()->handleNativeMapping(); }
};

}  // namespace Hardware::KelpTopo
