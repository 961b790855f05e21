// Expectations about the ways in which the framework reports trouble and progress.
#pragma once

#include <gmock/gmock.h>

#include "mox/Error.h"
#include "mox/Trace.h"
#include "support/TempFolder.h"

/// Expects `statement` to stop the process with an assertion whose text contains `text`.
#define EXPECT_STOPS(statement, text) EXPECT_DEATH(statement, ::testing::HasSubstr(text))

/// Expects `statement` to raise an `Exception` whose text satisfies `matcher`.
#define EXPECT_RAISES(statement, Exception, matcher) \
  EXPECT_THAT([&] { statement; }, ::testing::ThrowsMessage<Exception>(matcher))

namespace Support {

/// An error that escapes a handler fails the running test, unless the test takes it with this.
/// Returns the text of the last such error, or "" if none has happened since the last call.
std::string takeHandlerError();

/// Collects the texts of one facility's traces for as long as it lives.
class TraceCapture {
 public:
  explicit TraceCapture(std::string_view facility, int level = Mox::TraceHandle::maxLevel);
  ~TraceCapture();

  std::vector<std::string> texts;

 private:
  Mox::TraceHandle& handle_;
};

}  // namespace Support
