// Readies a region of persistent memory as soon as the box's status allows: in the constructor if
// it already does. Without a status the region never becomes ready. A region's file that can't be
// mapped raises a `Mox::Exception` that names it.
#pragma once

#include "fresco/FrescoMemory.h"
#include "fresco/Status.h"

namespace FrescoLib {

class FrescoMemorySm : public Mox::PtrInterface {
  class MoxFrescoStatus;

 public:
  FrescoMemorySm(Mox::Name name, const Mox::Ptr<const Fresco::Status>& frescoStatus,
                 Mox::Ptr<Fresco::Audit> frescoAudit, Mox::Ptr<FrescoMemory> frescoMemory);

  MOX_CONSTANT(name, Mox::Name);
  MOX_REACTOR(frescoStatus, MoxFrescoStatus, const Fresco::Status);
  MOX_CONSTANT(frescoAudit, Mox::Ptr<Fresco::Audit>);
  MOX_CONSTANT(frescoMemory, Mox::Ptr<FrescoMemory>);
  MOX_ARGUMENTS(name(), frescoStatus(), frescoAudit(), frescoMemory());

 private:
  void handleStatus();
};

}  // namespace FrescoLib
