#include "types/BitVector.h"

namespace Hardware::KelpTopo {
namespace {

template <class Word>
Word load(const U8* bytes) {
  Word word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

template <class Word>
void store(U8* bytes, Word word) {
  std::memcpy(bytes, &word, sizeof word);
}

/// into = operation(into, from), a word at a time.
template <class Operation>
void combine(std::span<U8> into, std::span<const U8> from, Operation operation) {
  size_t at = 0;
  for (; at + sizeof(size_t) <= into.size(); at += sizeof(size_t)) {
    store(&into[at], operation(load<size_t>(&into[at]), load<size_t>(&from[at])));
  }
  for (; at < into.size(); ++at) into[at] = static_cast<U8>(operation(into[at], from[at]));
}

}  // namespace

BitVector::BitVector(U32 size) : size_(size) {
  if (storageBytes() <= sizeof smallData_) return;
  words_ = static_cast<Word*>(Mox::Recycler::allocate(storageBytes()));
  std::memset(words_, 0, storageBytes());
}

BitVector::~BitVector() {
  if (words_ != smallData_) Mox::Recycler::release(words_, storageBytes());
}

Mox::Ptr<BitVector> BitVector::clone() const {
  auto copy = BitVectorIs(size_);
  doCopy(*copy);
  return copy;
}

void BitVector::doClear() { std::memset(bytes(), 0, size_ / 8); }

void BitVector::doSetAll() { std::memset(bytes(), 0xff, size_ / 8); }

bool BitVector::isEmpty() const { return setBits() == std::default_sentinel; }

bool BitVector::equals(const BitVector& arg) const {
  MOX_ASSERT(size() == arg.size(), "size() == arg->size()");
  return std::memcmp(bytes(), arg.bytes(), size_ / 8) == 0;
}

void BitVector::doCopy(BitVector& dst) const {
  MOX_ASSERT(size() == dst.size(), "size() == dst->size()");
  std::memmove(dst.bytes(), bytes(), size_ / 8);
}

void BitVector::doAndEquals(const BitVector& arg) {
  MOX_ASSERT(size() == arg.size(), "size() == arg->size()");
  combine(bitData(), arg.bitData(), [](size_t a, size_t b) { return a & b; });
}

void BitVector::doAndNotEquals(const BitVector& arg) {
  MOX_ASSERT(size() == arg.size(), "size() == arg->size()");
  combine(bitData(), arg.bitData(), [](size_t a, size_t b) { return a & ~b; });
}

void BitVector::doOrEquals(const BitVector& arg) {
  MOX_ASSERT(size() == arg.size(), "size() == arg->size()");
  combine(bitData(), arg.bitData(), [](size_t a, size_t b) { return a | b; });
}

Mox::Ptr<BitVector> BitVector::doAnd(const BitVector& arg) const {
  auto result = clone();
  result->doAndEquals(arg);
  return result;
}

Mox::Ptr<BitVector> BitVector::doAndNot(const BitVector& arg) const {
  auto result = clone();
  result->doAndNotEquals(arg);
  return result;
}

Mox::Ptr<BitVector> BitVector::doOr(const BitVector& arg) const {
  auto result = clone();
  result->doOrEquals(arg);
  return result;
}

void BitVector::doMergeBitsFrom(const BitVector& bitVector) {
  MOX_ASSERT(bitVector.size() == size(), "bitVector->size() == size()");
  doOrEquals(bitVector);
}

void BitVector::doClearBitsFrom(const BitVector& bitVector) {
  MOX_ASSERT(bitVector.size() == size(), "bitVector->size() == size()");
  doAndNotEquals(bitVector);
}

U8* BitVector::wordAt(U32 index, U32 width) const {
  MOX_ASSERT(index < size() / 8 / width, width == sizeof(U32)
                                             ? "( index + 1 ) * sizeof( U32 ) * 8 <= size()"
                                             : "( index + 1 ) * sizeof( U64 ) * 8 <= size()");
  return bytes() + size_t{index} * width;
}

U32 BitVector::u32(U32 index) const {
  const auto word = load<U32>(wordAt(index, sizeof(U32)));
  MOX_TRACE(9, "BitVector::u32 index ", index, " U32 data 0x", Mox::hex(word));
  return word;
}

void BitVector::u32Is(U32 index, U32 value) {
  store(wordAt(index, sizeof(U32)), value);
  MOX_TRACE(9, "BitVector::u32Is index ", index, " U32 data 0x", Mox::hex(value));
}

U64 BitVector::u64(U32 index) const {
  const auto word = load<U64>(wordAt(index, sizeof(U64)));
  MOX_TRACE(9, "BitVector::u64 index ", index, " U64 data 0x", Mox::hex(word));
  return word;
}

void BitVector::u64Is(U32 index, U64 value) {
  store(wordAt(index, sizeof(U64)), value);
  MOX_TRACE(9, "BitVector::u64Is index ", index, " U64 data 0x", Mox::hex(value));
}

U32 BitVector::sliceStart(U32 fapId, U32 frontPanelPortsPerFap) const {
  const U64 start = U64{fapId} * frontPanelPortsPerFap;
  MOX_ASSERT(start < size(), "( fapId * frontPanelPortsPerFap ) < size()");
  MOX_ASSERT(start + frontPanelPortsPerFap <= size(),
             "( ( fapId + 1 ) * frontPanelPortsPerFap ) <= size()");
  return static_cast<U32>(start / 8);
}

Mox::Ptr<BitVector> BitVector::dataByFapId(U32 fapId, U32 frontPanelPortsPerFap) const {
  const U32 start = sliceStart(fapId, frontPanelPortsPerFap);
  auto slice = BitVectorIs(frontPanelPortsPerFap);
  std::memcpy(slice->bytes(), bytes() + start, frontPanelPortsPerFap / 8);
  return slice;
}

void BitVector::dataByFapIdIs(U32 fapId, U32 frontPanelPortsPerFap, const BitVector& portmap) {
  const U32 start = sliceStart(fapId, frontPanelPortsPerFap);
  MOX_ASSERT(portmap.size() == frontPanelPortsPerFap, "portmap->size() == frontPanelPortsPerFap");
  MOX_TRACE(9, "BitVector::dataByFapIdSet fapId ", fapId, " portmap ", portmap);
  std::memmove(bytes() + start, portmap.bytes(), frontPanelPortsPerFap / 8);
}

Mox::String8 BitVector::toString() const {
  constexpr const char* digits = "0123456789abcdef";
  Mox::String8 text = "0x";
  for (U32 i = size_ / 8; i-- > 0;) text += {digits[bytes()[i] >> 4], digits[bytes()[i] & 15]};
  return text;
}

void BitVector::doPrintBitVector(U8 skip) const {
  const std::span<const U8> all = bitData();
  for (U32 i = 0; i < all.size(); ++i) {
    const U8 byte = all[i];
    if (byte == skip) continue;
    BLINK_TRACE(9, "bit indexes[ ", 8 * i + 7, " - ", 8 * i, " ] = 0x", Mox::hex(byte));
  }
}

}  // namespace Hardware::KelpTopo
