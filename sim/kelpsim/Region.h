// The agent's persistent region, as the agent would find it if it started now.
#pragma once

#include "fresco/Status.h"
#include "kelp/Status.h"

namespace Sim {

/// Raised for a region that has another size, or at whose marks the agent would stop.
struct UnfitRegion : Mox::Exception {
  using Exception::Exception;
};

/// Checks the agent's region with the agent's own layout, and changes nothing. A region that has
/// yet to be made passes. Raises an `UnfitRegion` that names the file and says what is wrong.
void checkAgentRegion(const Fresco::Status& status, const Hardware::Kelp::Status& box);

}  // namespace Sim
