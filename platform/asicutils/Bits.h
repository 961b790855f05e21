// Fields of chip registers and table entries. Bit i of a buffer is bit i % 8 of its byte i / 8.
// A field that doesn't fit its buffers stops the process.
#pragma once

#include <array>

#include "mox/Basics.h"

namespace AsicUtils {

/// A field's value that is too wide for an integer; all zero unless set.
template <U32 Bits>
struct Raw {
  std::array<U8, Bits / 8> bytes{};

  bool operator==(const Raw&) const = default;
};

/// Copies the first `width` bits of `source` to bit `offset` of `buffer`. Lengths are in bytes.
void setBuf(U8* buffer, U32 len, const U8* source, U32 sourceLen, U32 width, U32 offset);
/// Copies `width` bits at bit `offset` of `buffer` to the start of `result`.
void getBuf(const U8* buffer, U32 len, U8* result, U32 resultLen, U32 width, U32 offset);
/// Sets `result` to `buffer` and `mask`. Lengths are in 32-bit words.
void maskBuf(const U8* buffer, U32 words, U8* result, U32 resultWords, const U8* mask,
             U32 maskWords);

}  // namespace AsicUtils

using Raw128 = AsicUtils::Raw<128>;
using Raw256 = AsicUtils::Raw<256>;
using Raw512 = AsicUtils::Raw<512>;
using Raw1024 = AsicUtils::Raw<1024>;
