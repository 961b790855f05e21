// The chip family's answer to the platform's subinterface hooks.
//
// A subinterface gives its parent port a bit in two of the state machine's vectors: the ingress
// vector of its tag, so that the port admits and sends that tag, and the egress vector of its
// internal VLAN. A bit stays while any subinterface of the port needs it. A subinterface of a
// port-channel isn't programmed. Only `handleVerify` posts; the other hooks queue the VLANs.
#pragma once

#include "ivy/IvyHelperSubIntf.h"
#include "types/BitVector.h"
#include "types/Constants.h"

namespace Hardware::KelpTopo {

class KelpTopoSubIntfSm;

class KelpTopoSubIntfIvyHelper : public IvyHelper::IvyHelperSubIntf {
  using IntfId = Fabra::IntfId;
  using VlanId = Bridging::VlanId;

 public:
  MOX_TRACE_FACILITY("KelpTopoSubIntfSm");

  struct Notifiee : Mox::Notifiee {
    virtual void onSubIntfSm() {}
  };

  KelpTopoSubIntfIvyHelper(Mox::Name name, Mox::Ptr<const Constants> constants)
      : IvyHelperSubIntf(std::move(name)), constants_(std::move(constants)) {}

  MOX_CONSTANT(constants, Mox::Ptr<const Constants>);
  MOX_ARGUMENTS(name(), constants());
  /// The machine that holds this helper, and the only caller of its hooks.
  MOX_ATTRIBUTE(subIntfSm, SubIntfSm, KelpTopoSubIntfSm*);

  IvyTypes::TableAddStatus addTagToVlanMap(IntfId intfId, VlanId internalVlanId, VlanId vlanTag,
                                           bool isLagMember, bool isLag) override;
  void deleteTagToVlanMap(IntfId intfId, VlanId internalVlanId, VlanId vlanTag, bool isLag,
                          bool isLagMember) override;
  void handleVerify(IntfId intfId, VlanId internalVlanId, VlanId vlanTag, bool isLagMember,
                    bool isLag) const override;
  void preInitializeSm() override;

 private:
  void doAddVlanOnIntf(IntfId intfId, VlanId vlanId, bool isInternal);
  void doRemoveVlanOnIntf(IntfId intfId, VlanId vlanId, bool isInternal);
  void doVerifyVlanOnIntf(IntfId intfId, VlanId vlanId, bool isInternal) const;

  BitVector* portVector(VlanId vlanId, bool isInternal) const;
  void doAllocatePortVector(VlanId vlanId, bool isInternal);
  bool isStillNeeded(IntfId intfId, VlanId vlanId, bool isInternal) const;
};

}  // namespace Hardware::KelpTopo
