/*
 * Raises the exceptions, stops the process on a broken invariant, and keeps one shared record of
 * the errors that escaped from handlers. reportHandlerError updates that record before it logs.
 */
#include "mox/Error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "mox/Log.h"

namespace Mox {
namespace {

HandlerErrors errors;

// No minInterval is set, so the rate limit holds none of these errors back.
LogHandle handlerErrorEvent({
    .name = "MOX_HANDLER_ERROR",
    .severity = Severity::error,
    .format = "A handler raised an error: %s",
    .explanation = "A notification was not handled to its end.",
    .action = "Report the error to the maintainers of the agent.",
});

}  // namespace

void throwRangeException(std::string_view text) { throw RangeException(String8(text)); }

void throwNameInUseException(std::string_view text) { throw NameInUseException(String8(text)); }

void throwSystemException(std::string_view what) {
  // Read before any string is built, since an allocation may change errno.
  const char* reason = std::strerror(errno);
  throw Exception(String8(what) + ": " + reason);
}

const HandlerErrors& handlerErrors() { return errors; }

void reportHandlerError(std::string_view text) {
  ++errors.count;
  errors.last = text;
  handlerErrorEvent.log(text);
}

void assertionFailed(const char* file, int line, const char* function, const char* condition) {
  assertionFailed(file, line, function, condition, condition);
}

void assertionFailed(const char* file, int line, const char* function, const char* /*condition*/,
                     std::string_view text) {
  // The text needn't end in a null character, so its length is passed along.
  std::fprintf(stderr, "%s:%d: %s: Assertion `%.*s' failed.\n", file, line, function,
               static_cast<int>(text.size()), text.data());
  std::abort();
}

}  // namespace Mox
