// Reads a binary trace file, whether its writer is running, has exited or has crashed.
#pragma once

#include <vector>

#include "mox/Basics.h"

namespace Blinklog {

struct Message {
  U64 sequence;
  U64 time;  ///< When its turn of the event loop began, in nanoseconds since 1970.
  U32 level;
  Mox::String8 text;
};

/// The messages that the rings still hold, in the order in which they were written. Raises a
/// `Mox::Exception` that names the path if the file can't be read or isn't a whole trace file.
std::vector<Message> readTraceFile(const Mox::String8& path);

}  // namespace Blinklog
