/*
 * Maps the region's file once and then serves reads and writes from the mapped bytes. Each access
 * passes through `checked` before it touches a byte, so a bad range throws with nothing changed.
 */
#include "fresco/FrescoMemory.h"

#include <algorithm>
#include <cstring>

namespace FrescoLib {

void FrescoMemory::doMap(const Mox::String8& path, U32 size) {
  MOX_ASSERT(!localMemoryReady());
  file_.emplace(path, size);
  window_.emplace(file_->bytes());
  bytes_ = file_->bytes();
  // Comes last, so that whoever is told finds the bytes and the bus address in place.
  localMemoryReadyIs(true);
}

U32 FrescoMemory::busAddress() const {
  if (!window_) Mox::throwRangeException(Mox::join({"region ", name(), " isn't ready"}));
  return window_->busAddress();
}

void FrescoMemory::doRead(U32 offset, void* buffer, U32 length) const {
  std::copy_n(checked(offset, length).data(), length, static_cast<U8*>(buffer));
}

void FrescoMemory::doWrite(U32 offset, const void* buffer, U32 length) {
  std::copy_n(static_cast<const U8*>(buffer), length, checked(offset, length).data());
}

void FrescoMemory::doSet(U32 offset, U8 value, U32 length) {
  std::fill_n(checked(offset, length).data(), length, value);
}

void FrescoMemory::doCopy(U32 toOffset, U32 fromOffset, U32 length) {
  const auto to = checked(toOffset, length);
  const auto from = checked(fromOffset, length);
  // Both ranges have been checked by now. An empty one may have a null pointer, which `memmove`
  // doesn't allow even for length 0.
  if (length != 0) std::memmove(to.data(), from.data(), length);
}

void FrescoMemory::throwOutside(U32 offset, U32 length) const {
  Mox::throwRangeException(Mox::join({length, " bytes at offset ", offset, " lie outside the ",
                                      size(), " bytes of region ", name()}));
}

}  // namespace FrescoLib
