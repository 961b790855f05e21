// Events for the system log. Each is declared once, with what an operator needs to know about it.
#pragma once

#include <functional>

#include "mox/Text.h"

namespace Mox {

enum class Severity { error = 3, informational = 6 };

inline constexpr const char* NoActionRequired = "No action is required.";

struct LogEvent {
  const char* name;
  Severity severity;
  const char* format;  ///< With a "%s" for each argument.
  const char* explanation;
  const char* action;
  Seconds minInterval = 0.0;  ///< The rate limit: one event per interval...
  double burst = 1.0;         ///< ...after so many in a row.
};

class LogHandle {
 public:
  explicit constexpr LogHandle(const LogEvent& event) : event_(event) {}

  /// False while the event exceeds its rate limit.
  bool okToLog() const;

  template <class... Args>
  void log(const Args&... args) {
    write({args...});
  }

 private:
  void write(std::initializer_list<TextPiece> arguments);

  const LogEvent event_;
  /// When the events so far will have been paid off at one per `minInterval`.
  Seconds paidOff_ = 0;
};

void logToStandardError(const LogEvent& event, const String8& message);
/// Sends events with their messages to `sink`, or again to standard error when it is null.
void logSinkIs(std::function<void(const LogEvent&, const String8& message)> sink);

}  // namespace Mox
