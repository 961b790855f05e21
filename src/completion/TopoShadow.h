// Two persistent records per VLAN of the ports and LAGs that forward in it: the pre-programming
// record is what the last request asked for, and the post-programming record what the last
// completed one did. Their difference is who must be flushed, also after a restart. So one who has
// left stays in the post-programming record until a host flush request for it has been written:
// until then its flush lies only in memory.
//
// A record is a bit per system port id and then a bit per LAG map id, in little-endian 32-bit
// words. Zeros, as in fresh memory, mean no members.
#pragma once

#include <map>
#include <set>

#include "completion/ShadowLayout.h"
#include "kelp/HostFlush.h"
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
  Mox::Ptr<BitVector> preRecord(Bridging::VlanId vlan) const { return read(preOffset(vlan)); }
  void preRecordIs(Bridging::VlanId vlan, const BitVector& record) {
    write(preOffset(vlan), record);
  }
  /// The members of the post-programming record that the pre-programming record lacks.
  Mox::Ptr<BitVector> departed(Bridging::VlanId vlan) const;
  /// Whether either record has the bit: a restart would count it as programmed.
  bool has(Bridging::VlanId vlan, U32 bit) const;
  /// A member that has departed is flushed under this name, and is held in the post-programming
  /// record until a request that covers it has been written. Tells whether it wasn't held yet.
  bool doHold(Bridging::VlanId vlan, U32 bit, Fabra::IntfId intf) {
    return held_[vlan.value()].insert({bit, intf}).second;
  }
  /// The request has completed: its record becomes the post-programming record, with the members
  /// that are held.
  void doCommit(Bridging::VlanId vlan);
  /// A host flush request has been written: the members that it covers are let go.
  void doRelease(const KelpMact::HostFlushKey& key);

  struct Move {
    SpId from;
    SpId to;
  };
  /// Every record that has the old bit of a port gets its new one as well. A port that is held is
  /// held at its new bit; one that stays behind where a member moves in is held no more.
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

  /// Bits with the names under which they are flushed. After a port map change, a bit may stand
  /// for two.
  using Held = std::set<std::pair<U32, Fabra::IntfId>>;
  void doRelease(U16 vlan, Held& members, Fabra::IntfId intf);

  /// By VLAN, the members that are held.
  std::map<U16, Held> held_;
};

}  // namespace Hardware::KelpTopo
