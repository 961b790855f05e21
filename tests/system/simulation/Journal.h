// The steps of one run, in words. They are shown when a check fails, and also when the agent stops
// the process, a sanitizer does, or a signal such as the bus error of a full file system under a
// mapped file; then "Seed N died" and the signal follow them.
#pragma once

#include "mox/Error.h"
#include "mox/Text.h"

namespace Simulation {

/// A check that didn't hold.
struct Failure : std::runtime_error {
  using runtime_error::runtime_error;
};

template <class... Pieces>
[[noreturn]] void fail(const Pieces&... pieces) {
  throw Failure(Mox::join({pieces...}));
}

/// There is one at a time.
class Journal {
 public:
  explicit Journal(U32 seed);
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;
  ~Journal();

  /// Comes before the deed, which may be the last thing that the process does.
  template <class... Pieces>
  void note(const Pieces&... pieces) {
    text_ += Mox::join({"\n  ", pieces...});
  }
  /// A dot after the last note stands for a turn of the loop.
  void noteTurn() { text_ += " ."; }

  const std::string& text() const { return text_; }
  /// The line that ends the steps when the process dies with them.
  const std::string& obituary() const { return obituary_; }

 private:
  std::string text_;
  std::string obituary_;
};

}  // namespace Simulation
