// The vocabulary that every other header shares.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

using U8 = std::uint8_t;
using U16 = std::uint16_t;
using U32 = std::uint32_t;
using U64 = std::uint64_t;
using S64 = std::int64_t;

namespace Mox {

using String8 = std::string;
using Name = std::string;
using Seconds = double;

/// As the time of a clock: fire on the next turn of the event loop.
inline constexpr Seconds nextTurn = 0.0;
/// As the time of a clock: never fire.
inline constexpr Seconds endOfTime = std::numeric_limits<Seconds>::infinity();

}  // namespace Mox
