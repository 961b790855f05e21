// Following the port map. The writer and each client renumber their ports once per version, and
// only while the map is valid; a version that arrives before that is handled when it becomes valid.
//
// A version is handled whole or not at all: one whose work raises stays due, and the next
// notification takes it again from the start.
#pragma once

#include <optional>

#include "kelp/Status.h"
#include "types/KelpStatusCache.h"

namespace Hardware::KelpTopo {

/// The version that is due after `handled` (0 at first), if any.
inline std::optional<U32> duePortMapVersion(const Kelp::Status& status, U32 handled) {
  if (!status.portMapValid() || status.portMapVersionNumber() <= handled) return std::nullopt;
  return status.portMapVersionNumber();
}

/// How the four who follow the port map differ in their traces, each in its own facility:
///
///   who                 entry, at level 8                                     end, at level 1
///   AgentSm             "handlePortMapVersion"                                traced
///   TopoSchanSm         "handlePortMapVersion"                                traced
///   VlanMappingXactSm   "handlePortMapVersion portMapVersionNumber: " and     traced
///                       the status's version
///   KelpTopoSubIntfSm   "handlePortMapVersion"                                not traced
struct PortMapStyle {
  Mox::TraceHandle& trace;
  bool entryNamesVersion = false;
  bool tracesEnd = true;
};

/// Calls the owner's `handlePortMapVersion()` whenever a version may have become due.
template <class Owner>
class PortMapReactor : public Mox::Reactor<const Kelp::Status, Owner> {
 public:
  using Mox::Reactor<const Kelp::Status, Owner>::Reactor;

  void onPortMapVersionNumber() override { this->owner().handlePortMapVersion(); }
  void onPortMapValid() override { this->owner().handlePortMapVersion(); }
  void handleRebind() override { this->owner().handlePortMapVersion(); }

  /// The owner's `handlePortMapVersion()`: if a version is due, hands it to `work`, and records it
  /// as handled once that has returned. One who reads the status cache names it, and takes a
  /// version only once the cache has been rebuilt for it. Returns whether a version was handled.
  template <class Work>
  static bool handle(Owner& owner, const PortMapStyle& style, const Work& work,
                     const KelpStatusCacheDir* cacheRead = nullptr) {
    Mox::TraceHandle& moxTrace = style.trace;
    const Kelp::Status& status = *owner.kelpStatus();
    if (style.entryNamesVersion) {
      MOX_TRACE(8, "handlePortMapVersion portMapVersionNumber: ", status.portMapVersionNumber());
    } else {
      MOX_TRACE(8, "handlePortMapVersion");
    }
    const std::optional<U32> version =
        duePortMapVersion(status, owner.portMapVersionNumberHandled());
    if (!version) return false;
    if (cacheRead && !cacheRead->isBuiltFor(*version)) {
      MOX_TRACE(1, "handlePortMapVersion() waits for the status cache of version = ", *version);
      return false;
    }

    work(*version);
    if (style.tracesEnd) MOX_TRACE(1, "handlePortMapVersion() done handling version = ", *version);
    owner.portMapVersionNumberHandledIs(*version);
    return true;
  }
};

}  // namespace Hardware::KelpTopo
