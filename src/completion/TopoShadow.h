// Two persistent records per VLAN of the ports and LAGs that forward in it: the pre-programming
// record is what the last request asked for, and the post-programming record what the last
// completed one did. Their difference is who must be flushed, also after a restart.
//
// A record is a bit per system port id and then a bit per LAG map id, in little-endian 32-bit
// words. Zeros, as in fresh memory, mean no members.
#pragma once

#include "completion/ShadowLayout.h"
#include "types/BitVector.h"

namespace Hardware::KelpTopo {

class TopoShadow : public Mox::PtrInterface {
 public:
  /// Keeps the records that are there.
  TopoShadow(FrescoLib::FrescoMemory* memory, const ShadowLayout& layout);

  MOX_CONSTANT(memory, Mox::Ptr<FrescoLib::FrescoMemory>);
  MOX_CONSTANT(layout, ShadowLayout);
  MOX_ARGUMENTS(memory(), layout());

  /// A record without members.
  Mox::Ptr<BitVector> newRecord() const;
  void preRecordIs(Bridging::VlanId vlan, const BitVector& record) {
    write(preOffset(vlan), record);
  }
  /// The members of the post-programming record that the pre-programming record lacks.
  Mox::Ptr<BitVector> departed(Bridging::VlanId vlan) const;
  /// The request has completed: its record becomes the post-programming record.
  void doCommit(Bridging::VlanId vlan);

  struct Move {
    SpId from;
    SpId to;
  };
  /// Every record that has the old bit of a port gets its new one as well.
  void doFollow(std::span<const Move> moves);

  /// For a restart: a request that never completed may still have reached the chips, so its members
  /// count as programmed too. Tells whether the VLAN then has any.
  bool doRecover(Bridging::VlanId vlan);

 private:
  U32 preOffset(Bridging::VlanId vlan) const {
    return layout_.preShadowFrescoOffset() + vlan.value() * layout_.recordBytes();
  }
  U32 postOffset(Bridging::VlanId vlan) const {
    return layout_.postShadowFrescoOffset() + vlan.value() * layout_.recordBytes();
  }
  Mox::Ptr<BitVector> read(U32 offset) const;
  void write(U32 offset, const BitVector& record);
};

}  // namespace Hardware::KelpTopo
