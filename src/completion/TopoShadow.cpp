#include "completion/TopoShadow.h"

#include <algorithm>

namespace Hardware::KelpTopo {

TopoShadow::TopoShadow(FrescoLib::FrescoMemory* memory, const ShadowLayout& layout)
    : memory_(memory), layout_(layout) {}

Mox::Ptr<BitVector> TopoShadow::newRecord() const {
  return BitVector::BitVectorIs(layout_.recordBytes() * 8);
}

Mox::Ptr<BitVector> TopoShadow::read(U32 offset) const {
  Mox::Ptr<BitVector> record = newRecord();
  memory()->doRead(offset, record->bitData().data(), layout_.recordBytes());
  return record;
}

void TopoShadow::write(U32 offset, const BitVector& record) {
  MOX_ASSERT(record.bitData().size() == layout_.recordBytes());
  memory()->doWrite(offset, record.bitData().data(), layout_.recordBytes());
}

Mox::Ptr<BitVector> TopoShadow::departed(Bridging::VlanId vlan) const {
  Mox::Ptr<BitVector> members = read(postOffset(vlan));
  members->doAndNotEquals(*read(preOffset(vlan)));
  return members;
}

bool TopoShadow::has(Bridging::VlanId vlan, U32 bit) const {
  MOX_ASSERT(bit < layout_.recordBytes() * 8);
  for (const U32 offset : {preOffset(vlan), postOffset(vlan)}) {
    U8 byte = 0;
    memory()->doRead(offset + bit / 8, &byte, 1);
    if (byte >> bit % 8 & 1) return true;
  }
  return false;
}

void TopoShadow::doCommit(Bridging::VlanId vlan) {
  const auto held = held_.find(vlan.value());
  if (held == held_.end()) {
    memory()->doCopy(postOffset(vlan), preOffset(vlan), layout_.recordBytes());
    return;
  }
  const Mox::Ptr<BitVector> record = read(preOffset(vlan));
  // One that is back is a member again, and stays in the record as such.
  std::erase_if(held->second, [&](const auto& member) { return record->data(member.first); });
  for (const auto& [bit, intf] : held->second) record->doSet(bit);
  if (held->second.empty()) held_.erase(held);
  write(postOffset(vlan), *record);
}

void TopoShadow::doRelease(const KelpMact::HostFlushKey& key) {
  for (auto held = held_.begin(); held != held_.end();) {
    if (!key.vlan || key.vlan.value() == held->first) {
      doRelease(held->first, held->second, key.intf);
    }
    held = held->second.empty() ? held_.erase(held) : std::next(held);
  }
}

void TopoShadow::doRelease(U16 vlan, Held& members, Fabra::IntfId intf) {
  std::vector<U32> released;
  std::erase_if(members, [&](const auto& member) {
    if (intf && member.second != intf) return false;
    released.push_back(member.first);
    return true;
  });
  if (released.empty()) return;
  const U32 offset = postOffset(Bridging::VlanId(vlan));
  const Mox::Ptr<BitVector> record = read(offset);
  for (const U32 bit : released) {
    // The bit may still stand for another that is held.
    if (std::ranges::none_of(members, [&](const auto& member) { return member.first == bit; })) {
      record->doClear(bit);
    }
  }
  write(offset, *record);
}

void TopoShadow::doFollow(std::span<const Move> moves) {
  for (U16 number = Bridging::VlanId::first; number <= Bridging::VlanId::last; ++number) {
    const Bridging::VlanId vlan(number);
    for (const U32 offset : {preOffset(vlan), postOffset(vlan)}) {
      const Mox::Ptr<BitVector> before = read(offset);
      if (before->isEmpty()) continue;
      const Mox::Ptr<BitVector> after = before->clone();
      for (const auto [from, to] : moves) {
        if (before->data(from)) after->doSet(to);
      }
      write(offset, *after);
    }
  }
  // The old bit stays in the records, and is flushed under whatever name it has now, if any.
  for (auto& [vlan, members] : held_) {
    const Mox::Ptr<BitVector> post = read(postOffset(Bridging::VlanId(vlan)));
    Held moved;
    for (const auto& member : members) {
      const U32 bit = member.first;
      const auto move =
          std::ranges::find(moves, bit, [](const Move& each) { return U32(each.from); });
      if (move != moves.end()) {
        moved.insert({U32(move->to), member.second});
        continue;
      }
      // Where a member of the record has come to the bit of one left behind, the bit names the
      // newcomer, after a restart too. The flush of the one left behind goes out all the same, and
      // letting the bit go with it would lose the newcomer's.
      const auto taken = [&](const Move& each) { return each.to == bit && post->data(each.from); };
      if (std::ranges::none_of(moves, taken)) moved.insert(member);
    }
    members = std::move(moved);
  }
  std::erase_if(held_, [](const auto& vlan) { return vlan.second.empty(); });
}

bool TopoShadow::doRecover(Bridging::VlanId vlan) {
  const Mox::Ptr<BitVector> members = read(postOffset(vlan));
  members->doOrEquals(*read(preOffset(vlan)));
  if (members->isEmpty()) return false;
  write(postOffset(vlan), *members);
  return true;
}

}  // namespace Hardware::KelpTopo
