// What the running switch does for each command.
#pragma once

#include "box/Box.h"
#include "kelpsim/control/Protocol.h"

namespace Sim {

using Output = std::function<void(std::string_view)>;

/// Called once in each turn of the loop, until it returns true for done or raises an error.
using Job = std::function<bool(const Output&)>;

/// Raises a `Mox::Exception` for a request that is refused.
Job jobFor(Words request, Box& box);

}  // namespace Sim
