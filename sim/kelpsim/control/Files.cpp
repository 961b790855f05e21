/*
 * Wraps descriptors and their reads and writes, so that callers needn't test for failure or for a
 * call cut short by a signal.
 */
#include "kelpsim/control/Files.h"

#include <unistd.h>

#include <array>

namespace Sim {

File opened(int descriptor, std::string_view name) {
  if (descriptor < 0) Mox::throwSystemException(name);
  return Mox::make<Mox::FileDescriptor>(descriptor);
}

std::string_view readSome(int descriptor, std::string_view name) {
  // One buffer serves all descriptors, so a caller that needs the bytes for longer copies them.
  static std::array<char, 256 * 1024> buffer;
  const ssize_t size = TEMP_FAILURE_RETRY(read(descriptor, buffer.data(), buffer.size()));
  if (size < 0) Mox::throwSystemException(name);
  return {buffer.data(), static_cast<size_t>(size)};
}

void writeAll(int descriptor, std::string_view text, std::string_view name) {
  while (!text.empty()) {
    // A write may take just a part: after 4 of 10 bytes, the next turn sends the other 6.
    const ssize_t written = TEMP_FAILURE_RETRY(write(descriptor, text.data(), text.size()));
    if (written < 0) Mox::throwSystemException(name);
    text.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace Sim
