// The operations that `call` offers, with the arguments that each takes.
#pragma once

#include "box/Box.h"
#include "kelpsim/control/Protocol.h"

namespace Sim {

/// Lines for the help: each operation with its object and its arguments, and what they take.
std::string callSynopsis();

/// Raises a `Mox::Exception` that says what the call lacks: an object or operation that there is
/// none of, the right number of arguments, or an argument that the operation takes; or an agent
/// that has started.
void callAgent(Box& box, const std::string& object, const std::string& operation,
               const Words& arguments);

/// What a request of the agent meets until it starts, and what it waits for.
std::string notStarted(const Hardware::Kelp::Status& box);

}  // namespace Sim
