// What all of the agent's code takes for granted: the framework, the ids, and its trace facility.
#pragma once

#include "blinklog/Blinklog.h"
#include "bridging/VlanId.h"
#include "fabra/IntfId.h"
#include "mox/Mox.h"

namespace Hardware::KelpTopo {

/// A class that traces elsewhere hides this with MOX_TRACE_FACILITY. Each module has its own
/// reference to the one handle, so a trace check reads it directly, not through the symbol table.
[[gnu::visibility("hidden")]] inline Mox::TraceHandle& moxTrace = Mox::traceHandle("KelpTopoAgent");

/// The agent's own number for a port, FAP id * ports per FAP + FAP port id, and so its bit in every
/// system-wide port vector. 0 also stands for none: the port that has it never gets a bit.
using SpId = U16;

inline bool isIntfLag(Fabra::IntfId intf) {
  return Fabra::PortChannelIntfId::isPortChannelIntfId(intf);
}

}  // namespace Hardware::KelpTopo
