/*
 * Works out where a table entry lies on a given chip, and moves its field in and out of a buffer
 * that the caller owns. Widths, entry counts and bases come from the layout that find() picks by
 * chip type and variant. Nothing here reaches the chip itself.
 */
#include "hwtables/ChipTable.h"

#define TRACE_OPERATION(level, ...)                                                    \
  MOX_TRACE(level, layout_.name, ": ", __PRETTY_FUNCTION__, " chipType: ", chipType(), \
            " variant: ", variant() __VA_OPT__(, ) __VA_ARGS__)

namespace Hardware {

const TableLayout::OnChip* TableLayout::find(ChipType chipType, U8 variant) const {
  switch (chipType) {
    case ChipType::arad:
    case ChipType::aradPlus: return &oneCore;
    case ChipType::jericho: return isArrayPair && variant != 0 ? nullptr : &twoCore;
    default: return nullptr;
  }
}

const TableLayout::OnChip& TableLayout::on(ChipType chipType, U8 variant) const {
  const OnChip* const chip = find(chipType, variant);
  MOX_ASSERT(chip, "0");
  return *chip;
}

bool TableLayout::getSchanAddress(ChipType chipType, U8 variant, U32& schanAddr, U8& srcBlk,
                                  U8& dstBlk, U16 identifier, U32 tableEntry,
                                  U16 arrayIndex) const {
  const OnChip* const chip = find(chipType, variant);
  if (!chip) return false;

  // find() returns the address of a member, so comparing pointers tells whether the chip has a
  // second core.
  const U16 lastCore = chip == &twoCore ? 1 : 0;
  MOX_ASSERT(tableEntry < chip->entries, Mox::join({"tableEntry < ", chip->entries}));
  MOX_ASSERT(!isArrayPair || arrayIndex < 2, "arrayIndex < 2");
  MOX_ASSERT(identifier <= lastCore, Mox::join({"identifier <= ", lastCore}));
  // Entry numbers count within one array. For IhpVlanPortMshipTable on two cores, entry 5 of array
  // 1 lies at 0x350000 + 5 + 4096 = 0x351005, and core 1 gives block 58 + 1 = 59.
  schanAddr = chip->base + tableEntry + (isArrayPair ? arrayIndex * chip->entries : 0);
  srcBlk = 0;
  dstBlk = static_cast<U8>(chip->block + identifier);
  return true;
}

U32 ChipTable::fieldWidth(U32 field) const {
  TRACE_OPERATION(8);
  MOX_ASSERT(field == layout_.fieldId, "false");
  // Uses find() and not on(), so that a chip without the table yields 0, which the validity
  // methods test for, instead of stopping the process.
  const TableLayout::OnChip* const chip = layout_.find(chipType(), variant());
  return chip ? chip->fieldBits : 0;
}

U32 ChipTable::fieldOffset(U32 field) const {
  TRACE_OPERATION(8);
  MOX_ASSERT(fieldWidth(field) != 0, "0");
  return 0;
}

void ChipTable::getField(std::span<U8> result) const {
  TRACE_OPERATION(8);
  const U32 bits = onChip().fieldBits;
  // Checks the entry's buffer for the field alone, not the whole entry: 128 bits need 16 bytes,
  // though the entry has 5 words.
  requireBytes(bits / 8);
  AsicUtils::getBuf(data_, len_, result.data(), static_cast<U32>(result.size()), bits, 0);
}

void ChipTable::setField(std::span<const U8> value) {
  TRACE_OPERATION(8);
  const U32 bits = onChip().fieldBits;
  requireBytes(bits / 8);
  AsicUtils::setBuf(data_, len_, value.data(), static_cast<U32>(value.size()), bits, 0);
}

U64 ChipTable::getField64(U32 field) const {
  TRACE_OPERATION(8, " chipField: ", field);
  MOX_ASSERT(fieldWidth(field) != 0, "0");
  MOX_FAIL("false");
}

void ChipTable::setField64(U32, U64) {
  TRACE_OPERATION(0);
  MOX_FAIL("false");
}

void ChipTable::getEntry(std::span<U8> result) const {
  TRACE_OPERATION(8);
  Raw1024 mask;
  std::fill_n(mask.bytes.begin(), onChip().fieldBits / 8, U8{0xff});
  // Always the words of the widest chip, so that one buffer suits every chip.
  const U32 words = layout_.twoCore.entryWords;
  // For IhpStpTable this asks for 17 words, or 68 bytes, even on a one-core chip, whose entry has
  // 5 words.
  requireBytes(words * sizeof(U32));
  AsicUtils::maskBuf(data_, words, result.data(), words, mask.bytes.data(), words);
}

void ChipTable::requireBytes(U32 bytes) const {
  MOX_ASSERT(len_ >= bytes, Mox::join({"len_ >= ", bytes}));
}

}  // namespace Hardware
