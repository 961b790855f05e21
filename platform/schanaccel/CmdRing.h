// The ring itself: a queue of cmdlets in DMA memory. It starts empty, whatever the memory holds.
#pragma once

#include <span>

#include "mox/Attributes.h"
#include "schanaccel/Cmdlet.h"
#include "schanaccel/Fapmask.h"

namespace SchanAccel {

class SchanAccelCmdRing : public Mox::PtrInterface {
 public:
  /// Both addresses must be those of one region of `dmamem_alloc`; else it is a range error.
  SchanAccelCmdRing(Mox::String8 name, U32 dmabufSize, U64 dmabufRawPtr, U32 dmabufDmaAddress);

  MOX_CONSTANT(name, Mox::String8);
  MOX_CONSTANT(dmabufSize, U32);
  MOX_CONSTANT(dmabufRawPtr, U64);
  MOX_CONSTANT(dmabufDmaAddress, U32);
  MOX_ARGUMENTS(name(), dmabufSize(), dmabufRawPtr(), dmabufDmaAddress());

  /// The cmdlets that have ever entered and left.
  U64 pushed() const { return pushed_; }
  U64 popped() const { return popped_; }
  bool empty() const { return pushed_ == popped_; }
  U32 capacity() const { return static_cast<U32>(slots_.size()); }
  U32 room() const { return capacity() - static_cast<U32>(pushed_ - popped_); }

  /// The free slot that is to be filled next; `push` then addresses it to a FAP and hands it over.
  SchanCmdletBuf& nextSlot();
  void push(FapId fap);

  const SchanCmdletBuf& front() const;
  void pop();

 private:
  const Mox::Ptr<Mox::PtrInterface> region_;
  const std::span<SchanCmdletBuf> slots_;
  U64 pushed_ = 0;
  U64 popped_ = 0;
};

}  // namespace SchanAccel
