// The sizes, in bytes, of the main state machine's two blocks at the start of the persistent
// region: the topology shadow, then the LAG map-id shadow. The writer's hardware shadows lie behind
// them.
#pragma once

#include "types/Constants.h"

namespace Hardware::KelpTopo {

class ShadowSizes {
 public:
  static constexpr U32 headerBytes = 8;
  static constexpr U32 trailerBytes = 8;
  static constexpr U32 lagEntryBytes = 4;

  explicit ShadowSizes(const Constants& constants)
      : ports_(constants.frontPanelPortsPerSystem()), lags_(constants.lagPortsPerSystem()) {}

  /// The pre- or the post-programming table: a bit per port and per LAG for each VLAN id.
  U32 kelpTopoShadowTableSize() const { return (ports_ + lags_) * Constants::vlansPerSystem / 8; }
  U32 topoShadowSize() const {
    return 2 * (headerBytes + kelpTopoShadowTableSize()) + trailerBytes;
  }
  U32 lagMapIdShadowTableSize() const { return lagEntryBytes * lags_; }
  U32 lagMapIdShadowSize() const { return headerBytes + lagMapIdShadowTableSize() + trailerBytes; }

  bool operator==(const ShadowSizes&) const = default;

 private:
  U32 ports_;
  U32 lags_;
};

}  // namespace Hardware::KelpTopo
