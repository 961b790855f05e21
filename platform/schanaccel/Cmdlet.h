// The cmdlet: what the ring holds, and all that a chip is told.
#pragma once

#include <array>
#include <bit>

#include "mox/Basics.h"

namespace SchanAccel {

static_assert(std::endian::native == std::endian::little, "the chips' words are little-endian");

struct SchanCmdletBuf {
  /// A `CmdletHeader`, packed.
  U32 header;
  U32 address;
  std::array<U8, 80> data;
};
static_assert(sizeof(SchanCmdletBuf) == 88);

/// Bits 0-4 of the word are `opCode`, 5-11 `srcBlk`, 12-18 `dstBlk`, 19-25 `dataLen`, 26-31 `fap`.
struct CmdletHeader {
  U8 opCode = 0;
  U8 srcBlk = 0;
  U8 dstBlk = 0;
  /// In bytes.
  U8 dataLen = 0;
  /// Set by the ring, not by the command.
  U8 fap = 0;

  /// Stops the process if a field doesn't fit.
  U32 pack() const;
  static CmdletHeader unpack(U32 word);

  bool operator==(const CmdletHeader&) const = default;
};

}  // namespace SchanAccel
