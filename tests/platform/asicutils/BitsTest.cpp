/*
 * Checks that a bit field copied into and out of a byte buffer leaves the bits around it alone,
 * and that a field running past the buffer is refused.
 */
#include "asicutils/Bits.h"
#include "support/Checks.h"

namespace {

TEST(Bits, AFieldIsCopiedWithoutTouchingItsNeighbours) {
  using Bytes = std::array<U8, 3>;
  // The low 12 bits, 0x321, are copied and the f is left behind; at offset 4 they turn aa aa into
  // 1a 32.
  const Bytes field{0x21, 0xf3};
  for (const auto& [offset, expected] :
       {std::pair{0U, Bytes{0x21, 0xa3, 0xaa}}, std::pair{4U, Bytes{0x1a, 0x32, 0xaa}},
        std::pair{12U, Bytes{0xaa, 0x1a, 0x32}}}) {
    Bytes buffer{0xaa, 0xaa, 0xaa};
    AsicUtils::setBuf(buffer.data(), 3, field.data(), 2, 12, offset);
    EXPECT_EQ(buffer, expected);
    Bytes read{};
    AsicUtils::getBuf(buffer.data(), 3, read.data(), 2, 12, offset);
    EXPECT_EQ(read, (Bytes{0x21, 0x03}));
  }
  // 13 + 12 = 25 bits, one more than three bytes hold.
  Bytes buffer{};
  EXPECT_STOPS(AsicUtils::setBuf(buffer.data(), 3, field.data(), 2, 12, 13), "toLen");
}

}  // namespace
