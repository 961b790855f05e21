// The status of a cell's PCI devices. Agents mount it; nothing here reads it.
#pragma once

#include "mox/Entity.h"

namespace Hardware {

class PciDeviceStatusDir : public Mox::Entity {
 public:
  using Entity::Entity;
};

}  // namespace Hardware
