/*
 * Checks what the chip tables say of themselves without a chip: the address and destination block
 * of an entry on a given chip and core, and how many bytes of a caller's buffer a field covers. A
 * lookup that finds nothing comes back as zeros, while an index or a buffer length out of range
 * stops the process, and the test names the check that must fail.
 */
#include "hwtables/ChipTable.h"
#include "support/Checks.h"

namespace Hardware {
namespace {

/// The address and the destination block; zeros when there are none.
template <class Table>
std::pair<U32, int> addressOf(ChipType chip, U16 core, U32 entry, U16 array = 0, U8 variant = 0) {
  U32 address = 0;
  U8 source = 0;
  U8 block = 0;
  const bool found =
      Table::getSchanAddress(chip, variant, address, source, block, core, entry, array);
  // The result and the address have to agree: a failed lookup leaves the zero it was given.
  EXPECT_EQ(found, address != 0);
  return {address, block};
}

TEST(ChipTable, OnlyTheIngressVlanTableHasArraysAndVariants) {
  using Ihp = IhpVlanPortMshipTable;
  // Array 1 lies 0x1000 above array 0: 0x1030000 + 0x1000 + entry 5.
  EXPECT_EQ(addressOf<Ihp>(ChipType::aradPlus, 0, 5, 1), std::pair(0x1031005U, 52));
  EXPECT_EQ(addressOf<Ihp>(ChipType::jericho, 0, 5, 0, 1), std::pair(0U, 0));
  // Array 1 and variant 1 make no difference here: 0x180000 + 8191 is 0x181fff.
  EXPECT_EQ(addressOf<EgqVsiMembership>(ChipType::jericho, 1, 8191, 1, 1),
            std::pair(0x181fffU, 47));
  EXPECT_EQ(addressOf<EpniStp>(ChipType::petra, 0, 0), std::pair(0U, 0));
}

TEST(ChipTable, WhatTheChipLacksStopsTheProcess) {
  EXPECT_STOPS(addressOf<EgqVsiMembership>(ChipType::arad, 0, 8191), "tableEntry < 4096");
  EXPECT_STOPS(addressOf<EpniStp>(ChipType::arad, 1, 0), "identifier <= 0");
  EXPECT_STOPS(addressOf<EpniStp>(ChipType::jericho, 2, 0), "identifier <= 1");
  EXPECT_STOPS(addressOf<IhpVlanPortMshipTable>(ChipType::arad, 0, 0, 2), "arrayIndex < 2");
  EXPECT_FALSE(EpniStp(ChipType::petra, nullptr, 0, false, 0).isStpValid());
}

TEST(ChipTable, AFieldIsAsWideAsItsChipMakesIt) {
  std::array<U8, 68> buffer;
  buffer.fill(0xee);
  Raw512 value;
  value.bytes.fill(0x11);

  IhpStpTable arad(ChipType::arad, buffer.data(), buffer.size(), false, 0);
  arad.perPortStpStateIs(value);
  EXPECT_EQ(std::ranges::count(buffer, 0x11), 16);
  // A read gives 64 bytes whatever the chip, so the 48 that arad lacks must be zero, not the
  // buffer's 0xee.
  EXPECT_EQ(std::ranges::count(arad.perPortStpState().bytes, 0), 64 - 16);
  EXPECT_EQ(std::ranges::count(arad.getAllFields().bytes, 0), 128 - 16);

  IhpStpTable jericho(ChipType::jericho, buffer.data(), 64, false, 0);
  jericho.perPortStpStateIs(value);
  EXPECT_EQ(jericho.perPortStpState(), value);
  // 64 bytes hold the field, but the whole entry needs 68.
  EXPECT_STOPS(jericho.getAllFields(), "len_ >= 68");
  EXPECT_STOPS(IhpStpTable(ChipType::jericho, buffer.data(), 16, false, 0).perPortStpStateIs(value),
               "len_ >= 64");
}

}  // namespace
}  // namespace Hardware
