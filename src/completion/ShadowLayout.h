// Where the main state machine's tables lie in the persistent region, and the marks around them.
//
//   header, pre-programming table, header, post-programming table, trailer     see TopoShadow.h
//   header, LAG map-id table, trailer                                          see LagMapIdShadow.h
//
// A header is a magic number and the table's size; a trailer is two magic numbers.
#pragma once

#include "fresco/FrescoMemory.h"
#include "types/ShadowSizes.h"

namespace Hardware::KelpTopo {

struct ShadowLayout {
  U32 base;
  ShadowSizes sizes;

  U32 preShadowFrescoOffset() const { return base + ShadowSizes::headerBytes; }
  U32 postShadowFrescoOffset() const {
    return preShadowFrescoOffset() + sizes.kelpTopoShadowTableSize() + ShadowSizes::headerBytes;
  }
  U32 lagMapIdShadowFrescoOffset() const {
    return base + sizes.topoShadowSize() + ShadowSizes::headerBytes;
  }
  U32 totalBytes() const { return sizes.topoShadowSize() + sizes.lagMapIdShadowSize(); }
  /// Of one VLAN's record, in either table.
  U32 recordBytes() const { return sizes.kelpTopoShadowTableSize() / Constants::vlansPerSystem; }

  /// Stops the process unless each mark is fresh memory, or is what this layout would write there.
  void check(const FrescoLib::FrescoMemory& memory) const;
  /// These check likewise, and write the marks. The tables stay as they are.
  void stampTopoShadow(FrescoLib::FrescoMemory& memory) const;
  void stampLagMapIdShadow(FrescoLib::FrescoMemory& memory) const;

  bool operator==(const ShadowLayout&) const = default;
};

}  // namespace Hardware::KelpTopo
