// What the box says of its persistent memory, and what its users say back.
#pragma once

#include "mox/Entity.h"

namespace Fresco {

class Status : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onReady() {}
  };

  using Entity::Entity;

  /// Where the regions lie, each as a file.
  MOX_FIELD(folder, Mox::String8);
  /// The bytes of each region.
  MOX_FIELD(regionSize, U32);
  /// Set after the others. No region is mapped before, and none is taken away again.
  MOX_ATTRIBUTE(ready, Ready, bool);

  Mox::String8 regionPath(const Mox::Name& region) const {
    return folder() + "/" + region + ".fresco";
  }
};

class Audit : public Mox::Entity {
 public:
  using Entity::Entity;

  /// The size of each region that has been mapped.
  MOX_VALUES(mappedBytes, MappedBytes, Mox::Name, U32);
};

}  // namespace Fresco
