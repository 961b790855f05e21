// VLAN ids. Each type converts by itself to the wider ones; the way back goes through `value()`.
#pragma once

#include "mox/Value.h"

namespace Bridging {

struct VlanId : Mox::Bounded<VlanId, U16, 1, 4094> {
  static constexpr const char* rangeError = "VlanId::value < 1 or > 4094 not allowed";
  static constexpr U16 first = 1;
  static constexpr U16 last = 4094;

  using Bounded::Bounded;
};

/// 0, the default, is none.
struct VlanIdOrNone : Mox::Bounded<VlanIdOrNone, U16, 0, 4094> {
  static constexpr const char* rangeError = "VlanIdOrNone::value > 4094 not allowed";

  using Bounded::Bounded;
  constexpr VlanIdOrNone(VlanId vlan) : Bounded(vlan.value()) {}

  constexpr explicit operator bool() const { return value() != 0; }
};

/// 0, the default, is none, and 4095 is any.
struct VlanIdOrAnyOrNone : Mox::Bounded<VlanIdOrAnyOrNone, U16, 0, 4095> {
  static constexpr const char* rangeError = "VlanIdOrAnyOrNone::value > 4095 not allowed";

  using Bounded::Bounded;
  constexpr VlanIdOrAnyOrNone(VlanId vlan) : Bounded(vlan.value()) {}

  static constexpr VlanIdOrAnyOrNone none() { return {}; }
};

}  // namespace Bridging
