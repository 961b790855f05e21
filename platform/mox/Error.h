// The three ways in which things go wrong. A bad argument raises an exception for the caller. A
// broken invariant stops the process, in every build. An exception that escapes a handler has no
// caller to go to, so it is logged and counted, and the event loop goes on.
#pragma once

#include <stdexcept>

#include "mox/Basics.h"

namespace Mox {

struct Exception : std::runtime_error {
  using runtime_error::runtime_error;
};
struct RangeException : Exception {
  using Exception::Exception;
};
struct NameInUseException : Exception {
  using Exception::Exception;
};

[[noreturn]] void throwRangeException(std::string_view text);
[[noreturn]] void throwNameInUseException(std::string_view text);
/// Raises an `Exception` that reads "<what>: <the text of errno>".
[[noreturn]] void throwSystemException(std::string_view what);

struct HandlerErrors {
  U64 count = 0;
  String8 last;
};
/// The errors that have escaped from handlers since the process started.
const HandlerErrors& handlerErrors();
void reportHandlerError(std::string_view text);

[[noreturn, gnu::cold]] void assertionFailed(const char* file, int line, const char* function,
                                             const char* condition);
[[noreturn, gnu::cold]] void assertionFailed(const char* file, int line, const char* function,
                                             const char* condition, std::string_view text);

}  // namespace Mox

/// Stops the process unless `condition` holds, naming the condition or the optional text.
#define MOX_ASSERT(condition, ...)                            \
  (__builtin_expect(static_cast<bool>(condition), 1)          \
       ? void()                                               \
       : ::Mox::assertionFailed(__FILE__, __LINE__, __func__, \
                                #condition __VA_OPT__(, ) __VA_ARGS__))

/// Stops the process with `text` where no condition is left to test.
#define MOX_FAIL(text) ::Mox::assertionFailed(__FILE__, __LINE__, __func__, "false", text)
