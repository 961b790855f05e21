// The agent's own check of its persistent region, in a library of its own. `kelpsim run` loads it,
// beside the agent's library, only when it is about to start the agent, so that kelpsim's other
// commands start without the agent.
#pragma once

#include "kelp/Status.h"

namespace Sim {

/// Checks the region in the file as the agent checks it when it starts, and changes nothing in the
/// file. Stops the process with the agent's assertion at a bad mark; raises a `Mox::Exception` if
/// the file can't be mapped.
using CheckAgentRegion = void(const std::string& path, U32 size, const Hardware::Kelp::Status& box);

/// The name of the library, and of the function of that type in it.
inline constexpr const char* agentRegionLibrary = "libKelpSimRegion.so";
inline constexpr const char* checkAgentRegionName = "kelpsimCheckAgentRegion";

/// The agent names its region after itself.
inline constexpr const char* agentRegionName = "KelpTopo";

}  // namespace Sim
