/*
 * Fills an event's format and passes the message to the sink, or to standard error if none is set.
 * An event beyond its rate limit is dropped before any text is built.
 */
#include "mox/Log.h"

#include <cstdio>

#include "mox/EventLoop.h"

namespace Mox {
namespace {

std::function<void(const LogEvent&, const String8&)> logSink;

String8 fillIn(std::string_view format, std::initializer_list<TextPiece> arguments) {
  String8 message;
  for (const TextPiece& argument : arguments) {
    const size_t at = format.find("%s");
    MOX_ASSERT(at != format.npos, "the format has a %s for each argument");
    message.append(format.substr(0, at)).append(argument.text());
    format.remove_prefix(at + 2);
  }
  return message.append(format);
}

}  // namespace

bool LogHandle::okToLog() const {
  // With minInterval 10 and burst 3, three events at time 100 bring paidOff_ to 130; a fourth is
  // refused until 110, when 20 is left.
  return event_.minInterval == 0 || paidOff_ - now() <= (event_.burst - 1) * event_.minInterval;
}

void LogHandle::write(std::initializer_list<TextPiece> arguments) {
  if (!okToLog()) return;
  // Counting from now at the earliest keeps a quiet spell from earning more than one burst.
  paidOff_ = std::max(paidOff_, now()) + event_.minInterval;
  const String8 message = fillIn(event_.format, arguments);
  logSink ? logSink(event_, message) : logToStandardError(event_, message);
}

void logToStandardError(const LogEvent& event, const String8& message) {
  std::fprintf(stderr, "%s (severity %d): %s\n", event.name, static_cast<int>(event.severity),
               message.c_str());
}

void logSinkIs(std::function<void(const LogEvent&, const String8&)> sink) {
  logSink = std::move(sink);
}

}  // namespace Mox
