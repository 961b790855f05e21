// Following the port map. The writer and each client renumber their ports once per version, and
// only while the map is valid; a version that arrives before that is handled when it becomes valid.
//
// A version is handled whole or not at all: one whose work raises stays due, and the next
// notification takes it again from the start.
//
// The system status notifies its watchers in the order in which they registered, and they rely on
// that order: the writer retags the recirculation ports before the main client merges under the new
// numbers, and the main client rebuilds the status cache before the other two clients read it. So
// each who goes first stamps its work with the version, and the one after it checks the stamp.
#pragma once

#include <optional>

#include "kelp/Status.h"
#include "types/Common.h"

namespace Hardware::KelpTopo {

/// The version that is due after `handled` (0 at first), if any.
inline std::optional<U32> duePortMapVersion(const Kelp::Status& status, U32 handled) {
  if (!status.portMapValid() || status.portMapVersionNumber() <= handled) return std::nullopt;
  return status.portMapVersionNumber();
}

/// How far one who goes first at a port-map version has got with it.
class PortMapStamp {
 public:
  /// `work` names what the ones after it wait for; `order` is what stops one who comes too early.
  PortMapStamp(const char* work, const char* order) : work_(work), order_(order) {}

  void doBegin(U32 version) { versionBegun_ = version; }
  void doFinish(U32 version) { versionDone_ = version; }

  const char* work() const { return work_; }

  /// Whether one who comes after may take `version` now. Not while the work for it has raised: it
  /// waits, and is told of the version again. One who hears of a version before it has been taken
  /// stops the process.
  bool isDoneFor(U32 version) const {
    if (versionDone_ == version) return true;
    MOX_ASSERT(versionBegun_ == version, order_);
    return false;
  }

 private:
  const char* work_;
  const char* order_;
  /// The last version that it has taken; ahead of `versionDone_` only while its work has raised.
  U32 versionBegun_ = 0;
  /// The last version whose work the ones after it may rely on; 0 until the first.
  U32 versionDone_ = 0;
};

/// Where a machine stands among those who follow the port map.
struct PortMapTurn {
  /// The stamp of the one who goes before it, if any: it takes a version only once that is done.
  const PortMapStamp* waitsFor = nullptr;
  /// Its own stamp, if any come after it: begun as it takes a version, so that they wait with it,
  /// and done once its work has returned, if the work hasn't done it sooner.
  PortMapStamp* own = nullptr;
};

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

  /// The owner's `handlePortMapVersion()`: if a version is due, and the one who goes before the
  /// owner has done it, hands it to `work`, and records it as handled once that has returned.
  /// Returns whether a version was handled.
  template <class Work>
  static bool handle(Owner& owner, const PortMapStyle& style, const Work& work,
                     const PortMapTurn& turn = {}) {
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
    if (turn.own) turn.own->doBegin(*version);
    if (turn.waitsFor && !turn.waitsFor->isDoneFor(*version)) {
      MOX_TRACE(1, "handlePortMapVersion() waits for ", turn.waitsFor->work(),
                " of version = ", *version);
      return false;
    }

    work(*version);
    if (turn.own) turn.own->doFinish(*version);
    if (style.tracesEnd) MOX_TRACE(1, "handlePortMapVersion() done handling version = ", *version);
    owner.portMapVersionNumberHandledIs(*version);
    return true;
  }
};

}  // namespace Hardware::KelpTopo
