// The chip family's form of the data that the chip-independent state machines share.
#pragma once

#include "ivy/IvyBase.h"
#include "kelp/Status.h"

namespace Hardware::Kelp::CsdHelper {

class KelpCommonSmData : public Ivy::IvyCommonSmData {
 public:
  using IvyCommonSmData::IvyCommonSmData;
};

/// Ties the common data to the chips' LAGs. No machine here asks about LAGs, so it follows nothing.
class LagSm : public Mox::PtrInterface {
 public:
  struct Inputs {
    Mox::Ptr<const Status> systemKelpStatus;
    Mox::Ptr<KelpCommonSmData> kcsd;

    bool operator==(const Inputs&) const = default;
  };

  explicit LagSm(const Inputs& inputs) : inputs_(inputs) {}

  MOX_INPUTS();
  MOX_INPUT(systemKelpStatus);
  MOX_INPUT(kcsd);
};

}  // namespace Hardware::Kelp::CsdHelper
