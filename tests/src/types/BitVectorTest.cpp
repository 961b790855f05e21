/*
 * Checks the bit vector against bit positions worked out by hand. Two helpers turn lists of
 * positions into vectors and back, so most expectations read as sets of bits. The cases cover the
 * numbering, the set operations, the slices by FAP, the printout and the stops on access out of
 * range.
 */
#include "support/Checks.h"
#include "types/BitVector.h"

namespace Hardware::KelpTopo {
namespace {

using testing::ElementsAre;

Mox::Ptr<BitVector> vectorOf(U32 size, std::initializer_list<U32> bits) {
  auto vector = BitVector::BitVectorIs(size);
  for (const U32 bit : bits) vector->doSet(bit);
  return vector;
}

std::vector<U32> bitsOf(const Mox::Ptr<BitVector>& vector) {
  std::vector<U32> bits;
  for (const U32 bit : vector->setBits()) bits.push_back(bit);
  return bits;
}

// Text has the highest byte first, so bit 95 is the leading 8. Bits 0, 8 and 31 make 0x80000101,
// and bit 32 adds the next digit in the 64-bit word. Writing 6 to word 1 replaces bits 32 to 63,
// which clears 32 and sets 33 and 34.
TEST(BitVector, NumbersBitsFromTheLowEndOfTheFirstByte) {
  const auto vector = vectorOf(96, {0, 8, 31, 32, 95});
  EXPECT_EQ(vector->toString(), "0x800000000000000180000101");
  EXPECT_EQ(vector->u32(0), 0x80000101);
  EXPECT_EQ(vector->u64(0), 0x180000101U);
  vector->u32Is(1, 6);
  vector->doClear(8);
  EXPECT_THAT(bitsOf(vector), ElementsAre(0, 31, 33, 34, 95));
}

// 168 bits are two 64-bit words and five bytes more. Bits 1 to 3 fall in the first word and 161 to
// 163 in the last byte, so both parts are tested.
TEST(BitVector, CombinesWholeWordsAndTheBytesAfterThem) {
  const auto a = vectorOf(168, {1, 2, 161, 162});
  const auto b = vectorOf(168, {2, 3, 162, 163});
  EXPECT_THAT(bitsOf(a->doAnd(*b)), ElementsAre(2, 162));
  EXPECT_THAT(bitsOf(a->doAndNot(*b)), ElementsAre(1, 161));
  EXPECT_THAT(bitsOf(a->doOr(*b)), ElementsAre(1, 2, 3, 161, 162, 163));
  EXPECT_FALSE(a->equals(*b));

  // The argument is the destination: b takes a's bits.
  a->doCopy(*b);
  EXPECT_THAT(bitsOf(b), ElementsAre(1, 2, 161, 162));
  a->doClearBitsFrom(*b);
  EXPECT_TRUE(a->isEmpty());
  a->doMergeBitsFrom(*b);
  EXPECT_TRUE(a->equals(*b));
}

// Slice 1 of 32 covers bits 32 to 63, renumbered from 0. Writing bit 5 there sets 37 and clears
// the rest of the slice, while the neighbours 31 and 64 stay.
TEST(BitVector, SlicesByFap) {
  const auto vector = vectorOf(96, {31, 32, 63, 64});
  EXPECT_THAT(bitsOf(vector->dataByFapId(1, 32)), ElementsAre(0, 31));
  vector->dataByFapIdIs(1, 32, *vectorOf(32, {5}));
  EXPECT_THAT(bitsOf(vector), ElementsAre(31, 37, 64));
}

// Bit 9 is bit 1 of the second byte, which leaves 0xfd; the other bytes equal the skip value.
TEST(BitVector, PrintsTheBytesThatDifferFromTheSkipValue) {
  const auto vector = vectorOf(32, {});
  vector->doSetAll();
  vector->doClear(9);
  const Support::TraceCapture trace("KelpTopoAgent");
  vector->doPrintBitVector(0xff);
  EXPECT_THAT(trace.texts, ElementsAre("bit indexes[ 15 - 8 ] = 0xfd"));
}

TEST(BitVector, StopsAtAnyAccessOutsideIt) {
  const auto vector = vectorOf(96, {});
  const auto other = vectorOf(32, {});
  EXPECT_STOPS(vector->doSet(96), "pos < size()");
  // The second 64-bit word would end at bit 128, beyond the 96 there are.
  EXPECT_STOPS(vector->u64(1), "( index + 1 ) * sizeof( U64 ) * 8 <= size()");
  EXPECT_STOPS(vector->doOr(*other), "size() == arg->size()");
  EXPECT_STOPS(vector->doCopy(*other), "size() == dst->size()");
  EXPECT_STOPS(vector->dataByFapId(3, 32), "( fapId * frontPanelPortsPerFap ) < size()");
  // This slice starts inside the vector, at bit 64, but would end at 128, so it is the check of
  // the end that stops it.
  EXPECT_STOPS(vector->dataByFapId(1, 64), "( ( fapId + 1 ) * frontPanelPortsPerFap ) <= size()");
  EXPECT_STOPS(vector->dataByFapIdIs(0, 64, *other), "portmap->size() == frontPanelPortsPerFap");
}

}  // namespace
}  // namespace Hardware::KelpTopo
