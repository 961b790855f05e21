#include "asicutils/Bits.h"

#include <algorithm>

#include "mox/Error.h"

namespace AsicUtils {
namespace {

void copyBits(U8* to, U32 toLen, U32 toBit, const U8* from, U32 fromLen, U32 fromBit, U32 width) {
  MOX_ASSERT(U64{toBit} + width <= U64{toLen} * 8 && U64{fromBit} + width <= U64{fromLen} * 8);
  const U32 wholeBytes = toBit % 8 == 0 && fromBit % 8 == 0 ? width / 8 : 0;
  std::copy_n(from + fromBit / 8, wholeBytes, to + toBit / 8);
  for (U32 i = wholeBytes * 8; i < width; ++i) {
    const U32 value = from[(fromBit + i) / 8] >> (fromBit + i) % 8 & 1U;
    const U32 shift = (toBit + i) % 8;
    U8& byte = to[(toBit + i) / 8];
    byte = static_cast<U8>((byte & ~(1U << shift)) | value << shift);
  }
}

}  // namespace

void setBuf(U8* buffer, U32 len, const U8* source, U32 sourceLen, U32 width, U32 offset) {
  copyBits(buffer, len, offset, source, sourceLen, 0, width);
}

void getBuf(const U8* buffer, U32 len, U8* result, U32 resultLen, U32 width, U32 offset) {
  copyBits(result, resultLen, 0, buffer, len, offset, width);
}

void maskBuf(const U8* buffer, U32 words, U8* result, U32 resultWords, const U8* mask,
             U32 maskWords) {
  MOX_ASSERT(words <= resultWords && words <= maskWords);
  for (size_t i = 0; i < words * sizeof(U32); ++i) result[i] = buffer[i] & mask[i];
}

}  // namespace AsicUtils
