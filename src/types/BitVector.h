// The one bit set of the agent: ports by system port id, LAGs by map id, VLANs by id, or one FAP's
// entry of a chip table. Its size is fixed when it is made. Bit i lies in byte i / 8 under the mask
// 1 << i % 8, which is also how the chips and the persistent region hold it.
#pragma once

#include <bit>
#include <cstring>
#include <span>

#include "types/Common.h"

namespace Hardware::KelpTopo {

static_assert(std::endian::native == std::endian::little, "the word views read the bytes in place");

struct BitVectorConstants : Mox::ConstantsRecord<BitVectorConstants> {
  static constexpr U16 invalidOffset = 0xffff;
  using ConstantsRecord::ConstantsRecord;
};

class BitVector : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onInitialized() {}
  };
  class SetBits;

  /// All bits clear.
  explicit BitVector(U32 size);
  ~BitVector() override;
  static Mox::Ptr<BitVector> BitVectorIs(U32 size) { return Mox::make<BitVector>(size); }
  Mox::Ptr<BitVector> clone() const;

  MOX_CONSTANT(size, U32);
  MOX_ATTRIBUTE(initialized, Initialized, bool);

  std::span<const U8> bitData() const { return {bytes(), size_ / 8}; }
  std::span<U8> bitData() { return {bytes(), size_ / 8}; }

  bool data(U32 pos) const { return wordOf(pos) >> pos % wordBits & 1; }
  void doSetVal(U32 pos, bool val) {
    MOX_TRACE(9, "BitVector::doSetVal pos ", pos, " val ", val);
    const Word mask = Word{1} << pos % wordBits;
    Word& word = wordOf(pos);
    word = val ? word | mask : word & ~mask;
  }
  void doSet(U32 pos) { doSetVal(pos, true); }
  void doClear(U32 pos) { doSetVal(pos, false); }

  /// The positions of the set bits in ascending order, for range-based `for`.
  SetBits setBits() const;

  // Operations on two vectors need equal sizes.
  void doClear();
  void doSetAll();
  bool isEmpty() const;
  bool equals(const BitVector& arg) const;
  /// Copies this vector into `dst`.
  void doCopy(BitVector& dst) const;
  void doAndEquals(const BitVector& arg);
  void doAndNotEquals(const BitVector& arg);
  void doOrEquals(const BitVector& arg);
  Mox::Ptr<BitVector> doAnd(const BitVector& arg) const;
  Mox::Ptr<BitVector> doAndNot(const BitVector& arg) const;
  Mox::Ptr<BitVector> doOr(const BitVector& arg) const;
  void doMergeBitsFrom(const BitVector& bitVector);
  void doClearBitsFrom(const BitVector& bitVector);

  U32 u32(U32 index) const;
  void u32Is(U32 index, U32 value);
  U64 u64(U32 index) const;
  void u64Is(U32 index, U64 value);

  /// One FAP's slice of a system-wide port vector.
  Mox::Ptr<BitVector> dataByFapId(U32 fapId, U32 frontPanelPortsPerFap) const;
  void dataByFapIdIs(U32 fapId, U32 frontPanelPortsPerFap, const BitVector& portmap);

  /// "0x" and two digits per byte, the highest byte first.
  Mox::String8 toString() const;
  Mox::String8 stringValue() const { return toString(); }
  /// Traces each byte whose value isn't `skip`.
  void doPrintBitVector(U8 skip) const;

 private:
  // Setting bits in no particular order is much quicker in words than in bytes.
  using Word = size_t;
  static constexpr U32 wordBits = 8 * sizeof(Word);

  size_t storageBytes() const { return (size_t{size_} + wordBits - 1) / wordBits * sizeof(Word); }
  U8* bytes() const { return reinterpret_cast<U8*>(words_); }
  Word& wordOf(U32 pos) const {
    MOX_ASSERT(pos < size_ / 8 * 8, "pos < size()");
    return words_[pos / wordBits];
  }
  U32 sliceStart(U32 fapId, U32 frontPanelPortsPerFap) const;
  U8* wordAt(U32 index, U32 width) const;

  /// Room for one FAP's ports, so that the many slices take no second allocation.
  Word smallData_[128 / wordBits] = {};
  Word* words_ = smallData_;
};

class BitVector::SetBits {
 public:
  explicit SetBits(std::span<const U8> bytes) : bytes_(bytes) { seek(0); }

  SetBits begin() const { return *this; }
  std::default_sentinel_t end() const { return {}; }

  U32 operator*() const { return byte_ * 8 + static_cast<U32>(std::countr_zero(rest_)); }
  void operator++() {
    rest_ &= rest_ - 1;
    if (rest_ == 0) seek(byte_ + 1);
  }
  bool operator==(std::default_sentinel_t) const { return rest_ == 0; }

 private:
  void seek(U32 from) {
    for (byte_ = from; byte_ < bytes_.size(); ++byte_) {
      rest_ = bytes_[byte_];
      if (rest_ != 0) return;
    }
  }

  std::span<const U8> bytes_;
  U32 byte_ = 0;
  U32 rest_ = 0;
};

inline BitVector::SetBits BitVector::setBits() const { return SetBits(bitData()); }

}  // namespace Hardware::KelpTopo
