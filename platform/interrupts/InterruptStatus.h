// The interrupts that the chips have raised.
#pragma once

#include "mox/Entity.h"

namespace Kelp::Interrupts {

using KelpInterruptId = U32;

/// One interrupt of one device.
struct KelpInterruptData {
  Mox::Name device;
  KelpInterruptId id = 0;

  U32 hash() const { return Mox::scatter(Mox::hashOf(device) + id); }
  auto operator<=>(const KelpInterruptData&) const = default;
};

class KelpInterruptStatus : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onInterrupt(const KelpInterruptData&) {}
  };

  using Entity::Entity;

  /// How often each has been raised.
  MOX_VALUES(interrupt, Interrupt, KelpInterruptData, U32);
};

}  // namespace Kelp::Interrupts
