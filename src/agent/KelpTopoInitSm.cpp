#include "agent/KelpTopoInitSm.h"

#include "agent/KelpTopoAgent.h"
#include "mox/Log.h"

namespace Hardware::KelpTopo {
namespace {

Mox::LogHandle initFailedEvent({
    .name = "KELPTOPO_INIT_FAILED",
    .severity = Mox::Severity::error,
    .format = "KelpTopo agent initialization failed due to (%s) for the past (%s) seconds.",
    .explanation = "KelpTopo initialization failed.",
    .action = Mox::NoActionRequired,
});

Mox::LogHandle initRecoveredEvent({
    .name = "KELPTOPO_INIT_RECOVERED",
    .severity = Mox::Severity::informational,
    .format = "Initialization of KelpTopo Agent succeeded.",
    .explanation = "KelpTopo agent has initialized successfully and is running normally.",
    .action = Mox::NoActionRequired,
});

}  // namespace

class KelpTopoInitSm::MoxFrescoMemory final
    : public Mox::Reactor<const FrescoLib::FrescoMemory, KelpTopoInitSm> {
  using Reactor::Reactor;
  void onLocalMemoryReady() override { owner().doInitKelpTopoAgent(); }
  void handleRebind() override { onLocalMemoryReady(); }
};

class KelpTopoInitSm::MoxKelpStatus final
    : public Mox::Reactor<const Kelp::Status, KelpTopoInitSm> {
  using Reactor::Reactor;
  void onPortMapValid() override { owner().doInitKelpTopoAgent(); }
  // Only a start that waits for the first version needs to hear of the next.
  void onPortMapVersionNumber() override {
    if (!owner().agent()->agentStarted()) owner().doInitKelpTopoAgent();
  }
  void handleRebind() override { onPortMapValid(); }
};

class KelpTopoInitSm::MoxClock final : public Mox::Reactor<const Mox::Clock, KelpTopoInitSm> {
  using Reactor::Reactor;
  void onTime() override { owner().handleClock(); }
};

KelpTopoInitSm::KelpTopoInitSm(KelpTopoAgent* agent, const FrescoLib::FrescoMemory* frescoMemory,
                               const Kelp::Status* kelpStatus, const Mox::Clock* clock)
    : agent_(agent) {
  frescoMemoryIs(frescoMemory);
  kelpStatusIs(kelpStatus);
  clockIs(clock);
  handleInitialized();
}

void KelpTopoInitSm::handleInitialized() {
  MOX_TRACE(8, "handleInitialized");
  clockReactor()->timeMinIs(clock()->now() + agentSmInitTimeout);
  doInitKelpTopoAgent();
}

void KelpTopoInitSm::doInitKelpTopoAgent() {
  MOX_TRACE(8, "doInitKelpTopoAgent");
  MOX_TRACE(5, "fresco memory ready is ", frescoMemory()->localMemoryReady());
  MOX_TRACE(5, "portMapValid is ", kelpStatus()->portMapValid());
  if (agent()->agentStarted()) return;
  if (!frescoMemory()->localMemoryReady() || !kelpStatus()->portMapValid()) return;
  // Until a version numbers the ports, the agent couldn't place any of them, and what it programmed
  // would take every port out of the VLANs that the chips carry.
  if (kelpStatus()->portMapVersionNumber() == 0) return;

  clockReactor()->timeMinIs(Mox::endOfTime);
  try {
    agent()->doStartAgent();
  } catch (const std::exception& error) {
    // Nothing builds the rest of a half-built agent. The runner starts a whole one.
    MOX_FAIL(Mox::join({"the agent failed to start: ", error.what()}));
  }
  if (logEmitted() && initRecoveredEvent.okToLog()) initRecoveredEvent.log();
}

void KelpTopoInitSm::handleClock() {
  MOX_TRACE(8, "handleClock");
  Mox::String8 reason = kelpStatus()->portMapValid() ? "" : "portMapValid being false";
  if (!frescoMemory()->localMemoryReady()) {
    if (!reason.empty()) reason += " and ";
    reason += "fresco memory not being ready";
  }
  // Named only when nothing else is missing, so that the other reasons read as they always have.
  if (reason.empty() && kelpStatus()->portMapVersionNumber() == 0) {
    reason = "portMapVersionNumber being 0";
  }
  // With nothing missing the agent has started, and that disarms this clock.
  MOX_ASSERT(!reason.empty(), "false");
  initFailedEvent.log(reason, agentSmInitTimeout);
  logEmittedIs(true);
}

}  // namespace Hardware::KelpTopo
