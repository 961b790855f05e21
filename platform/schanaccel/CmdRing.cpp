#include "schanaccel/CmdRing.h"

#include "dmamem/DmaMem.h"

namespace SchanAccel {
namespace {

std::span<SchanCmdletBuf> slotsAt(U32 size, U64 rawPtr, U32 dmaAddress) {
  U8* const bytes = DmaMem::resolve(dmaAddress, size).data();
  if (reinterpret_cast<uintptr_t>(bytes) != rawPtr) {
    Mox::throwRangeException("the ring's two addresses aren't those of the same memory");
  }
  return {reinterpret_cast<SchanCmdletBuf*>(bytes), size / sizeof(SchanCmdletBuf)};
}

}  // namespace

SchanAccelCmdRing::SchanAccelCmdRing(Mox::String8 name, U32 dmabufSize, U64 dmabufRawPtr,
                                     U32 dmabufDmaAddress)
    : name_(std::move(name)),
      dmabufSize_(dmabufSize),
      dmabufRawPtr_(dmabufRawPtr),
      dmabufDmaAddress_(dmabufDmaAddress),
      region_(DmaMem::pin(dmabufDmaAddress)),
      slots_(slotsAt(dmabufSize, dmabufRawPtr, dmabufDmaAddress)) {}

SchanCmdletBuf& SchanAccelCmdRing::nextSlot() {
  MOX_ASSERT(room() > 0);
  return slots_[pushed_ % capacity()];
}

void SchanAccelCmdRing::push(FapId fap) {
  U32& word = nextSlot().header;
  CmdletHeader header = CmdletHeader::unpack(word);
  header.fap = fap.value();
  word = header.pack();
  ++pushed_;
}

const SchanCmdletBuf& SchanAccelCmdRing::front() const {
  MOX_ASSERT(!empty());
  return slots_[popped_ % capacity()];
}

void SchanAccelCmdRing::pop() {
  MOX_ASSERT(!empty());
  ++popped_;
}

}  // namespace SchanAccel
