// The entities of the state database that documents and `get` know, each with its shape.
#pragma once

#include "box/Database.h"
#include "kelpsim/documents/Shape.h"

namespace Sim {

inline constexpr const char* systemStatusPath = "hardware/kelp/system/status/kelp";
inline constexpr const char* lagConfigPath = "lag/input/config/cli";

struct Path : Field<Database> {
  /// False for what is only published, by the agent or by the MAC-table agent.
  bool input;
};

/// In the order in which the parts of a document take effect.
const std::vector<Path>& paths();

/// Raises a `Mox::Exception` if there is none of that name, which lists those below it, or all of
/// them; only the inputs if it is for `input`.
const Path& pathNamed(std::string_view name, bool input = false);

}  // namespace Sim
