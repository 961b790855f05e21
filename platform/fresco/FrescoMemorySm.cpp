/*
 * Waits for the box's status to be ready, then has the region mapped and notes its size in the
 * audit, if there is one. Attaching to the status and later changes of `ready` both lead to
 * `handleStatus`.
 */
#include "fresco/FrescoMemorySm.h"

#include "mox/Reactor.h"

namespace FrescoLib {

class FrescoMemorySm::MoxFrescoStatus final
    : public Mox::Reactor<const Fresco::Status, FrescoMemorySm> {
  using Reactor::Reactor;
  void handleInitialized() override { owner().handleStatus(); }
  void onReady() override { owner().handleStatus(); }
};

FrescoMemorySm::FrescoMemorySm(Mox::Name name, const Mox::Ptr<const Fresco::Status>& frescoStatus,
                               Mox::Ptr<Fresco::Audit> frescoAudit,
                               Mox::Ptr<FrescoMemory> frescoMemory)
    : name_(std::move(name)),
      frescoAudit_(std::move(frescoAudit)),
      frescoMemory_(std::move(frescoMemory)) {
  MOX_ASSERT(frescoMemory_);
  // Comes last: it may run `handleStatus` at once, which needs the members above.
  frescoStatusIs(frescoStatus);
}

void FrescoMemorySm::handleStatus() {
  const Fresco::Status& status = *frescoStatus();
  // `doMap` asserts that the region isn't ready yet, so a repeated notification must stop here.
  if (!status.ready() || frescoMemory()->localMemoryReady()) return;
  frescoMemory()->doMap(status.regionPath(frescoMemory()->name()), status.regionSize());
  if (frescoAudit()) frescoAudit()->mappedBytesIs(frescoMemory()->name(), status.regionSize());
}

}  // namespace FrescoLib
