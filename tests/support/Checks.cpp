#include "support/Checks.h"

#include <cstdlib>
#include <filesystem>

namespace Support {

std::string takeHandlerError() {
  static U64 taken = 0;
  const Mox::HandlerErrors& errors = Mox::handlerErrors();
  return std::exchange(taken, errors.count) == errors.count ? "" : errors.last;
}

TraceCapture::TraceCapture(std::string_view facility, int level)
    : handle_(Mox::traceHandle(facility)) {
  handle_.levelIs(level);
  Mox::traceSinkIs([this](const Mox::TraceRecord& record) { texts.push_back(record.text); });
}

TraceCapture::~TraceCapture() {
  handle_.levelIs(Mox::TraceHandle::off);
  Mox::traceSinkIs(nullptr);
}

TempFolder::TempFolder() : path_(std::filesystem::temp_directory_path() / "kelptopo-XXXXXX") {
  if (!mkdtemp(path_.data())) Mox::throwSystemException(path_);
}

TempFolder::~TempFolder() { std::filesystem::remove_all(path_); }

}  // namespace Support
