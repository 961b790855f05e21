// Text traces. Each belongs to a named facility and has a level from 0 (milestones) to 9 (detail
// per item). A trace that is off costs one branch, and its arguments aren't evaluated.
//
//   MOX_TRACE(5, "Adding port ", intf, " to vlan ", vlan);
//
// The facility is the `moxTrace` that is in scope: a namespace's, or that of a class, which hides
// it.
#pragma once

#include <functional>
#include <vector>

#include "mox/Text.h"

namespace Mox {

class TraceHandle {
 public:
  static constexpr int off = -1;
  static constexpr int maxLevel = 9;

  explicit TraceHandle(Name name) : name_(std::move(name)) {}

  const Name& name() const { return name_; }
  /// Enables the levels up to and including `level`.
  void levelIs(int level) { level_ = level; }
  bool enabled(int level) const { return level <= level_; }

  [[gnu::cold]] void write(int level, const char* source, int line, const char* function,
                           std::initializer_list<TextPiece> pieces) const;

 private:
  const Name name_;
  int level_ = off;
};

/// The facility of that name. It is made on first use and lives as long as the process.
TraceHandle& traceHandle(std::string_view name);
/// The names of the facilities made so far, sorted. A library's own are made as it is loaded.
std::vector<Name> traceFacilities();

struct TraceRecord {
  std::string_view facility;
  int level;
  std::string_view source;
  int line;
  std::string_view function;
  std::string_view context = "<unknown>";
  String8 text;
};

/// Sends traces to `sink`, or again to standard error when it is null.
void traceSinkIs(std::function<void(const TraceRecord&)> sink);

}  // namespace Mox

/// Names the facility of a class and the classes nested in it, or of one source file's namespace.
#define MOX_TRACE_FACILITY(name) \
  static inline ::Mox::TraceHandle& moxTrace = ::Mox::traceHandle(name)

#define MOX_TRACE(level, ...)                                                                   \
  (moxTrace.enabled(level) ? moxTrace.write(level, __FILE__, __LINE__, __func__, {__VA_ARGS__}) \
                           : void())
