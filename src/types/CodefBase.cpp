#include "types/CodefBase.h"

namespace Hardware::KelpTopo {

class CodefBase::MoxClock final : public Mox::Reactor<const Mox::Clock, CodefBase> {
  using Reactor::Reactor;
  void onTime() override { owner().doProcessBacklog(); }
};

CodefBase::CodefBase(const Mox::Clock* clock, const Style& style)
    : moxTrace(style.trace),
      style_(style),
      walkName_(Mox::join({style.name, "::doProcessBacklog"})) {
  clockIs(clock);
  MOX_TRACE(8, style.name, "::handleInitialized");
}

void CodefBase::doScheduleBacklogProcessing() {
  MOX_TRACE(8, "doScheduleBacklogProcessing");
  clockReactor()->timeMinIs(Mox::nextTurn);
}

void CodefBase::reportFailure(const Mox::TextPiece& key, const std::exception& error) const {
  Mox::reportHandlerError(Mox::join({walkName_, ": ", key, ": ", error.what()}));
}

CodefBase::Slice::Slice(CodefBase& codef)
    : codef_(codef),
      moxTrace(codef.moxTrace),
      timer_(codef.walkName_.c_str()),
      start_(codef.clock()->now()),
      lastCheck_(start_) {
  MOX_TRACE(8, codef.walkName_);
}

CodefBase::Slice::~Slice() {
  MOX_TRACE(3, "done processing ");
  if (codef_.style_.binaryTrace) BLINK_LOG(3, "done processing ");
  codef_.updatesProcessedInc(keys_);
  codef_.timeUsedInc(lastCheck_ - start_);
  codef_.dispatchCountInc(1);
}

void CodefBase::Slice::announceKey() {
  MOX_TRACE(3, codef_.style_.startMessage);
  if (codef_.style_.binaryTrace) BLINK_LOG(3, codef_.style_.startMessage);
}

bool CodefBase::Slice::mayGoOnAfter(Outcome outcome) {
  if (outcome == Outcome::served || codef_.style_.countsSkipped) ++keys_;
  if (outcome == Outcome::skipped) return true;

  lastCheck_ = codef_.clock()->now();
  if (lastCheck_ < start_ + codef_.backlogQuantum()) return true;
  codef_.clockReactor()->timeMinIs(Mox::nextTurn);
  codef_.yieldBeforeFinishingCountInc(1);
  return false;
}

void CodefBase::Slice::ranDry() {
  announceKey();
  MOX_TRACE(3, codef_.style_.dryMessage);
  codef_.handleBacklogDry();
}

}  // namespace Hardware::KelpTopo
