// The hooks through which `IvySubIntfSm` has a chip family program subinterfaces.
#pragma once

#include "ivy/IvyBase.h"
#include "mox/Enum.h"

namespace IvyTypes {

MOX_ENUM(TableAddStatus, U32, success);

}  // namespace IvyTypes

namespace IvyHelper {

/// `intfId` is the subinterface's parent, and `isLag` tells whether that is a port-channel. Mind
/// the order of the flags in `deleteTagToVlanMap`.
class IvyHelperSubIntf : public Ivy::IvyBaseHelper {
 public:
  using IvyBaseHelper::IvyBaseHelper;

  /// May be repeated for a subinterface that is programmed already.
  virtual IvyTypes::TableAddStatus addTagToVlanMap(Fabra::IntfId intfId,
                                                   Bridging::VlanId internalVlanId,
                                                   Bridging::VlanId vlanTag, bool isLagMember,
                                                   bool isLag) = 0;
  /// Comes with the values that were added.
  virtual void deleteTagToVlanMap(Fabra::IntfId intfId, Bridging::VlanId internalVlanId,
                                  Bridging::VlanId vlanTag, bool isLag, bool isLagMember) = 0;
  virtual void handleVerify(Fabra::IntfId intfId, Bridging::VlanId internalVlanId,
                            Bridging::VlanId vlanTag, bool isLagMember, bool isLag) const = 0;
  /// Comes before any other hook.
  virtual void preInitializeSm() = 0;
};

}  // namespace IvyHelper
