#include "completion/TopoShadow.h"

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

void TopoShadow::doCommit(Bridging::VlanId vlan) {
  memory()->doCopy(postOffset(vlan), preOffset(vlan), layout_.recordBytes());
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
}

bool TopoShadow::doRecover(Bridging::VlanId vlan) {
  const Mox::Ptr<BitVector> members = read(postOffset(vlan));
  members->doOrEquals(*read(preOffset(vlan)));
  if (members->isEmpty()) return false;
  write(postOffset(vlan), *members);
  return true;
}

}  // namespace Hardware::KelpTopo
