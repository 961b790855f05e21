// Base of the commands for this chip family. A command becomes one cmdlet for each core of each FAP
// of its mask: two on Jericho, one on Arad, and none for a Petra or an empty slot.
#pragma once

#include "kelp/Status.h"
#include "schanaccel/SchanCmd.h"

namespace Hardware::Kelp {

class KelpSchanCmdlet : public SchanAccel::SchanCmdBase {
 public:
  KelpSchanCmdlet(SchanAccel::Fapmask fapmaskIn, Mox::Ptr<const Status> kelpStatus)
      : fapmask_(fapmaskIn), kelpStatus_(std::move(kelpStatus)) {}

  SchanAccel::Fapmask fapmask() const final { return fapmask_; }
  const Status* kelpStatus() const { return kelpStatus_.get(); }

  /// Writes all 88 bytes of the cmdlet for one core.
  virtual void fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, ChipType chipType,
                               U8 coreId) const = 0;

 private:
  void fillCmdlets(SchanAccel::FapId fap, SchanAccel::SchanAccelCmdRing& ring) const final;

  const SchanAccel::Fapmask fapmask_;
  const Mox::Ptr<const Status> kelpStatus_;
};

}  // namespace Hardware::Kelp
