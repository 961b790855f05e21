// The start-up gate. It starts the agent at the first moment at which the persistent memory is
// ready and the port map is valid and has a version, which may be inside its constructor. If that
// takes 30 seconds it logs, once, what is missing, and goes on waiting; and once the agent has
// started after all, that it has recovered. A start that raises an error stops the process.
#pragma once

#include "fresco/FrescoMemory.h"
#include "kelp/Status.h"
#include "types/Common.h"

namespace Hardware::KelpTopo {

class KelpTopoAgent;

class KelpTopoInitSm : public Mox::PtrInterface {
  class MoxFrescoMemory;
  class MoxKelpStatus;
  class MoxClock;

 public:
  static constexpr Mox::Seconds agentSmInitTimeout = 30.0;

  KelpTopoInitSm(KelpTopoAgent* agent, const FrescoLib::FrescoMemory* frescoMemory,
                 const Kelp::Status* kelpStatus, const Mox::Clock* clock);

  MOX_CONSTANT(agent, KelpTopoAgent*);
  MOX_REACTOR(frescoMemory, MoxFrescoMemory, const FrescoLib::FrescoMemory);
  MOX_REACTOR(kelpStatus, MoxKelpStatus, const Kelp::Status);
  MOX_REACTOR(clock, MoxClock, const Mox::Clock);
  MOX_ARGUMENTS(agent(), frescoMemory(), kelpStatus(), clock());

  MOX_FIELD(logEmitted, bool);

 private:
  void handleInitialized();
  void doInitKelpTopoAgent();
  void handleClock();
};

}  // namespace Hardware::KelpTopo
