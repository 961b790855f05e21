#include "schanaccel/CmdRingSm.h"

#include "mox/Reactor.h"

namespace SchanAccel {

class CmdRingSm::MoxConfig final : public Mox::Reactor<CmdRingConfig, CmdRingSm> {
  using Reactor::Reactor;
  void onEnqueueVersion() override { owner().schedule(); }
};

class CmdRingSm::MoxCoprocessorStatus final
    : public Mox::Reactor<const CoprocessorStatus, CmdRingSm> {
  using Reactor::Reactor;
  void handleInitialized() override { owner().handleCoprocessors(); }
  void onCoprocessor(const Mox::String8&) override { owner().handleCoprocessors(); }
};

class CmdRingSm::MoxDevice final : public Mox::Reactor<Device, CmdRingSm> {
  using Reactor::Reactor;
  void onAccepting() override { owner().schedule(); }
  void doCleanup() override { notifier()->workOutstandingIs(false); }
};

class CmdRingSm::MoxClock final : public Mox::Reactor<Mox::Clock, CmdRingSm> {
  using Reactor::Reactor;
  void handleInitialized() override { timeMinIs(Mox::endOfTime); }
  void onTime() override { owner().run(); }
};

CmdRingSm::CmdRingSm(Inputs inputs) : inputs_(std::move(inputs)) {
  const auto& pairs = inputs_.configStatus->pairs();
  MOX_ASSERT(pairs.size() == 1 && pairs.front().status);
  MOX_ASSERT(attachedCoprocessor() && cmdRing() && inputs_.clock);
  status_ = pairs.front().status;
  clockIs(inputs_.clock);
  configIs(pairs.front().config);
  coprocessorStatusIs(inputs_.coprocessorStatus);
}

void CmdRingSm::handleCoprocessors() {
  // The coprocessor that is attached stays so for as long as it doesn't change.
  for (const auto& attached : attachedCoprocessor()->coprocessorIterator()) {
    if (coprocessorStatus()->coprocessor(attached.key) == attached.value) return;
  }
  deviceDel();
  attachedCoprocessor()->coprocessorDelAll();

  for (const auto& offered : coprocessorStatus()->coprocessorIterator()) {
    if (!offered.value.valid()) continue;
    reachable_ = offered.value.fapmask;
    deviceIs(offered.value.device);
    attachedCoprocessor()->coprocessorIs(offered.key, offered.value);
    schedule();
    return;
  }
}

void CmdRingSm::schedule() {
  if (!device() || status_->completedVersion() == config()->enqueueVersion()) return;
  device()->workOutstandingIs(true);
  clockReactor()->timeMinIs(Mox::nextTurn);
}

void CmdRingSm::run() {
  if (!device()) return;
  fill();
  const bool drained = drain();
  while (!inRing_.empty() && inRing_.front().end <= cmdRing()->popped()) inRing_.pop_front();

  if (drained && !config()->waiting().empty()) clockReactor()->timeMinIs(Mox::nextTurn);
  const U64 completed = completedVersion();
  device()->workOutstandingIs(completed != config()->enqueueVersion());
  // Last, because those who hear of it may enqueue again, or let go of this machine.
  status_->completedVersionIs(completed);
}

void CmdRingSm::fill() {
  CmdRingConfig& source = *config();
  while (!source.waiting().empty()) {
    const CmdRingConfig::Batch& batch = source.waiting().front();
    for (; cmdsFilled_ < batch.cmds->cmds(); ++cmdsFilled_) {
      if (!fillCmd(*batch.cmds->cmd(cmdsFilled_))) return;
    }
    inRing_.push_back({batch.versionBefore, cmdRing()->pushed()});
    cmdsFilled_ = 0;
    source.waitingDeq();
  }
}

/// Puts the whole command into the ring, or nothing if there may be no room for it.
bool CmdRingSm::fillCmd(const SchanCmd& cmd) {
  SchanAccelCmdRing& ring = *cmdRing();
  const Fapmask faps = cmd.fapmask() & reachable_;
  const U32 mostCmdlets = faps.count() * SchanCmd::maxCmdletsPerFap;
  MOX_ASSERT(mostCmdlets <= ring.capacity());
  MOX_ASSERT(cmd.dwc_write() < sizeof(SchanCmdletBuf) / sizeof(U32));
  if (mostCmdlets > ring.room()) return false;
  for (const FapId fap : faps) cmd.fillCmdlets(fap, ring);
  return true;
}

/// Tells whether the coprocessor took all that the ring held.
bool CmdRingSm::drain() {
  SchanAccelCmdRing& ring = *cmdRing();
  Device& target = *device();
  try {
    for (; !ring.empty() && target.accepting(); ring.pop()) target.execute(ring.front());
  } catch (const Mox::Exception& error) {
    // Not passed on, so that the batches ahead of the bad cmdlet still complete.
    Mox::reportHandlerError(Mox::join({ring.name(), " is stuck: ", error.what()}));
  }
  return ring.empty();
}

U64 CmdRingSm::completedVersion() const {
  if (!inRing_.empty()) return inRing_.front().versionBefore;
  if (!config()->waiting().empty()) return config()->waiting().front().versionBefore;
  return config()->enqueueVersion();
}

}  // namespace SchanAccel
