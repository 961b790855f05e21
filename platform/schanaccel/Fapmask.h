// The chips on the command channel, and sets of them.
#pragma once

#include <bit>
#include <iterator>

#include "mox/Value.h"

namespace SchanAccel {

struct FapId : Mox::NullableId<FapId, U8, 64> {
  static constexpr const char* rangeError =
      "FapId::value < FapId::min or > FapId::null not allowed";
  using NullableId::NullableId;
};

/// Walks a mask in ascending order.
class FapmaskIter {
 public:
  explicit FapmaskIter(U64 bits) : rest_(bits) {}

  FapId key() const { return FapId(std::countr_zero(rest_)); }
  FapId operator*() const { return key(); }
  void operator++() { rest_ &= rest_ - 1; }
  bool operator==(std::default_sentinel_t) const { return rest_ == 0; }

 private:
  U64 rest_;
};

class Fapmask {
 public:
  Fapmask() = default;
  explicit Fapmask(FapId only) { fapIdIs(only, true); }

  bool fapId(FapId id) const { return (bits_ & bitOf(id)) != 0; }
  void fapIdIs(FapId id, bool member) { bits_ = member ? bits_ | bitOf(id) : bits_ & ~bitOf(id); }
  U64 bits() const { return bits_; }
  U32 count() const { return std::popcount(bits_); }

  Fapmask operator&(Fapmask other) const {
    other.bits_ &= bits_;
    return other;
  }

  FapmaskIter begin() const { return FapmaskIter(bits_); }
  std::default_sentinel_t end() const { return {}; }

  bool operator==(const Fapmask&) const = default;

 private:
  static U64 bitOf(FapId id) {
    MOX_ASSERT(!id.isNull());
    return U64{1} << id.value();
  }

  U64 bits_ = 0;
};

}  // namespace SchanAccel
