// The persistent table of which port-channel has which LAG map id. A restart gives the ids back, so
// that the LAG bits of the topology records keep their meaning.
//
// An entry is four bytes: the port-channel's number in ASCII, ended by a NUL if it is shorter; all
// ones when freed; zeros when never used.
#pragma once

#include "completion/ShadowLayout.h"
#include "types/LagMapId.h"

namespace Hardware::KelpTopo {

class LagMapIdShadow : public Mox::PtrInterface {
 public:
  /// Keeps the entries that are there.
  LagMapIdShadow(FrescoLib::FrescoMemory* memory, const ShadowLayout& layout)
      : memory_(memory), layout_(layout) {}

  MOX_CONSTANT(memory, Mox::Ptr<FrescoLib::FrescoMemory>);
  MOX_CONSTANT(layout, ShadowLayout);
  MOX_ARGUMENTS(memory(), layout());

  /// The interface that the entry names, if it names one.
  Fabra::IntfId entry(LagMapId id) const;
  void entryIs(LagMapId id, Fabra::IntfId lag);
  void entryDel(LagMapId id);

 private:
  U32 entryOffset(LagMapId id) const;
};

}  // namespace Hardware::KelpTopo
