// Descriptors, with failures raised as a `Mox::Exception` that names the file.
#pragma once

#include "mox/EventLoop.h"

namespace Sim {

using File = Mox::Ptr<Mox::FileDescriptor>;

/// Takes over the result of a system call that opens something.
File opened(int descriptor, std::string_view name);

/// Reads once, and returns "" at the end. The text is good until the next call.
std::string_view readSome(int descriptor, std::string_view name);
void writeAll(int descriptor, std::string_view text, std::string_view name);

}  // namespace Sim
