// The layout of a binary trace file: a header, the descriptions of the messages, and then a ring of
// records per level. It is the same in the 32-bit and the 64-bit build.
#pragma once

#include <array>

#include "mox/Basics.h"

namespace Blinklog {

inline constexpr size_t levels = 10;
/// The size of each level's ring in KiB.
using Sizes = std::array<U32, levels>;

struct FileHeader {
  static constexpr U64 expectedMagic = 0x31474f4c4b4e4c42;  // "BLNKLOG1"

  U64 magic;
  Sizes ringKiB;
  U32 unused[4];
};
static_assert(sizeof(FileHeader) == 64);

/// Descriptions are NUL-terminated texts, and a message's id is the offset of its own. One holds
/// the message's literal pieces and, for each argument, `argumentMark`, its `Kind` and its width.
inline constexpr size_t descriptionBytes = 64 * 1024;
inline constexpr char argumentMark = '\1';

enum class Kind : char {
  natural = 'u',
  integer = 'd',
  hex = 'x',
  real = 'f',
  intf = 'i',
  text = 's'
};

struct Record {
  static constexpr int idBits = 16;
  static constexpr size_t payloadBytes = 48;

  /// The sequence number above the message id. It is 0 while the record is unused or being written.
  U64 stamp;
  U64 time;  ///< Nanoseconds since 1970.
  U8 payload[payloadBytes];
};
static_assert(sizeof(Record) == 64);

inline constexpr size_t ringsOffset = sizeof(FileHeader) + descriptionBytes;

}  // namespace Blinklog
