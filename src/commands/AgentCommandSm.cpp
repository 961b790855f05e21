/*
 * Wires the diagnostic commands up during construction: the request reader comes first, then the
 * callback, and the two are joined last, so that a command finds a finished callback.
 */
#include "commands/AgentCommandSm.h"

#include "commands/KelpTopoCliCallback.h"

namespace Hardware::KelpTopo {

AgentCommandSm::AgentCommandSm(const Inputs& inputs) : inputs_(inputs) { handleInitialized(); }

void AgentCommandSm::handleInitialized() {
  MOX_TRACE(8, "void Hardware::KelpTopo::AgentCommandSm::handleInitialized()");
  cliRequestDirSmIs(inputs_.cliRequestDir)->statusIs(inputs_.cliRequestStatus);
  kelpTopoCliCallbackIs(Mox::Name(), Mox::String8("KelpTopo::"), inputs_);
  cliRequestDirSm()->agentCommandCallbackIs(kelpTopoCliCallback());
}

}  // namespace Hardware::KelpTopo
