// The system status in documents: the box, its port map and the chips' LAGs. Here an entry can be
// well-formed and still contradict another, so there are checks for the merged result.
#pragma once

#include "kelp/Status.h"
#include "kelpsim/documents/Shape.h"

namespace Sim {

Shape<Hardware::Kelp::Status> systemStatus();

/// The fields that say what the box is: `run` needs them, and `apply` can't change them.
std::vector<Field<Hardware::Kelp::Status>> boxFields();

// These raise a `Mox::Exception` for state that no switch could be in.
void checkSystemStatus(const Hardware::Kelp::Status& status);

}  // namespace Sim
