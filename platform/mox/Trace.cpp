#include "mox/Trace.h"

#include <cstdio>
#include <map>

namespace Mox {
namespace {

std::function<void(const TraceRecord&)> traceSink;

std::map<Name, TraceHandle>& handles() {
  static std::map<Name, TraceHandle> handles;
  return handles;
}

void printRecord(const TraceRecord& record) {
  const String8 line = join({record.facility, " ", record.level, " ", record.source, ":",
                             record.line, " ", record.function, ": ", record.text, "\n"});
  std::fputs(line.c_str(), stderr);
}

}  // namespace

void TraceHandle::write(int level, const char* source, int line, const char* function,
                        std::initializer_list<TextPiece> pieces) const {
  const TraceRecord record{.facility = name_,
                           .level = level,
                           .source = source,
                           .line = line,
                           .function = function,
                           .text = join(pieces)};
  traceSink ? traceSink(record) : printRecord(record);
}

TraceHandle& traceHandle(std::string_view name) {
  return handles().try_emplace(Name(name), Name(name)).first->second;
}

std::vector<Name> traceFacilities() {
  std::vector<Name> names;
  for (const auto& [name, handle] : handles()) names.push_back(name);
  return names;
}

void traceSinkIs(std::function<void(const TraceRecord&)> sink) { traceSink = std::move(sink); }

}  // namespace Mox
