/*
 * Turns the framework's running count of handler errors into one text per call, and routes trace
 * records into a list while a capture lives.
 */
#include "support/Checks.h"

namespace Support {

std::string takeHandlerError() {
  static U64 taken = 0;
  const Mox::HandlerErrors& errors = Mox::handlerErrors();
  // The exchange marks all errors so far as taken: after three new ones this returns the last
  // text, and the next call returns "".
  return std::exchange(taken, errors.count) == errors.count ? "" : errors.last;
}

TraceCapture::TraceCapture(std::string_view facility, int level)
    : handle_(Mox::traceHandle(facility)) {
  handle_.levelIs(level);
  Mox::traceSinkIs([this](const Mox::TraceRecord& record) { texts.push_back(record.text); });
}

TraceCapture::~TraceCapture() {
  handle_.levelIs(Mox::TraceHandle::off);
  // The sink holds `this`, so it must not outlive the capture.
  Mox::traceSinkIs(nullptr);
}

}  // namespace Support
