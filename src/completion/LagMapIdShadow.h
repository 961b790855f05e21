// The persistent table of which port-channel has which LAG map id. A restart gives the ids back, so
// that the LAG bits of the topology records keep their meaning.
//
// A released id keeps naming its port-channel for as long as a VLAN's records hold its bit, that is
// until the flushes that it is owed there have been written. A restart can then still name it.
//
// An entry is four bytes: the port-channel's number in ASCII, ended by a NUL if it is shorter; all
// ones when freed; zeros when never used.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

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
  /// The entry is to be freed once none of these VLANs holds the id's bit any more. Handing the id
  /// out again overwrites it sooner.
  void entryDelAfter(LagMapId id, std::set<U16> vlans);
  /// Lets go of the VLAN, or of every VLAN, for the ids whose bit it no longer holds, and tells
  /// which entries no VLAN holds back any more.
  std::vector<LagMapId> doLetGo(std::optional<U16> vlan,
                                const std::function<bool(U16 vlan, LagMapId id)>& holds);

 private:
  U32 entryOffset(LagMapId id) const;

  /// Released ids, with the VLANs whose records still hold their bit.
  std::map<LagMapId, std::set<U16>> heldBack_;
};

}  // namespace Hardware::KelpTopo
