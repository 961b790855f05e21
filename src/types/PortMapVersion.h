// Following the port map. The writer and each client renumber their ports once per version, and
// only while the map is valid; a version that arrives before that is handled when it becomes valid.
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

/// Calls the owner's `handlePortMapVersion()` whenever a version may have become due.
template <class Owner>
class PortMapReactor : public Mox::Reactor<const Kelp::Status, Owner> {
 public:
  using Mox::Reactor<const Kelp::Status, Owner>::Reactor;

  void onPortMapVersionNumber() override { this->owner().handlePortMapVersion(); }
  void onPortMapValid() override { this->owner().handlePortMapVersion(); }
  void handleRebind() override { this->owner().handlePortMapVersion(); }
};

}  // namespace Hardware::KelpTopo
