// The five chip tables that the agent programs: where their entries lie on each type of chip, and a
// view of one entry in somebody else's buffer. Every entry has one field, at bit 0.
#pragma once

#include <span>

#include "asicutils/AsicTableBase.h"
#include "mox/Trace.h"

namespace Hardware {

struct TableLayout {
  struct OnChip {
    U32 fieldBits;
    U32 entries;
    U16 entryWords;
    U32 base;
    /// Core 0's; core 1 has the next.
    U8 block;
  };

  const char* name;
  U32 fieldId;
  OnChip oneCore;
  OnChip twoCore;
  /// The table is two arrays, one behind the other, and on two cores exists only as variant 0.
  bool isArrayPair = false;

  /// Null for a chip that doesn't have the table.
  const OnChip* find(ChipType chipType, U8 variant) const;
  /// Stops the process for such a chip.
  const OnChip& on(ChipType chipType, U8 variant) const;
  /// `identifier` is the core. False, with the outputs untouched, for such a chip.
  bool getSchanAddress(ChipType chipType, U8 variant, U32& schanAddr, U8& srcBlk, U8& dstBlk,
                       U16 identifier, U32 tableEntry, U16 arrayIndex) const;
};

inline constexpr TableLayout ihpVlanLayout{
    .name = "IhpVlanPortMshipTable",
    .fieldId = 4,
    .oneCore = {.fieldBits = 128, .entries = 4096, .entryWords = 5, .base = 0x1030000, .block = 52},
    .twoCore = {.fieldBits = 128, .entries = 4096, .entryWords = 5, .base = 0x350000, .block = 58},
    .isArrayPair = true};
inline constexpr TableLayout egqVsiLayout{
    .name = "EgqVsiMembership",
    .fieldId = 5,
    .oneCore = {.fieldBits = 256, .entries = 4096, .entryWords = 9, .base = 0x260000, .block = 2},
    .twoCore = {.fieldBits = 256, .entries = 8192, .entryWords = 9, .base = 0x180000, .block = 46}};
inline constexpr TableLayout epniTxLayout{
    .name = "EpniTxTagTable",
    .fieldId = 3,
    .oneCore = {.fieldBits = 256, .entries = 4096, .entryWords = 9, .base = 0x290000, .block = 3},
    .twoCore = {.fieldBits = 256, .entries = 4096, .entryWords = 9, .base = 0x270000, .block = 48}};
inline constexpr TableLayout epniStpLayout{
    .name = "EpniStp",
    .fieldId = 2,
    .oneCore = {.fieldBits = 256, .entries = 64, .entryWords = 9, .base = 0x2a0000, .block = 3},
    .twoCore = {.fieldBits = 256, .entries = 256, .entryWords = 9, .base = 0x280000, .block = 48}};
inline constexpr TableLayout ihpStpLayout{
    .name = "IhpStpTable",
    .fieldId = 1,
    .oneCore = {.fieldBits = 128, .entries = 256, .entryWords = 5, .base = 0x10c0000, .block = 52},
    .twoCore = {.fieldBits = 512, .entries = 256, .entryWords = 17, .base = 0x3a0000, .block = 58}};

/// One entry of any of the tables. A chip without the table, or a buffer that is too short for what
/// is asked, stops the process.
class ChipTable : public AsicUtils::AsicTableBase {
 public:
  ChipTable(const TableLayout& layout, ChipType chipType, U8* data, U16 len, bool flag, U8 variant)
      : AsicTableBase(chipType, data, len, flag, variant), layout_(layout) {}

  bool getSchanAddress(U32& schanAddr, U8& srcBlk, U8& dstBlk, U16 identifier, U32 tableEntry,
                       U16 arrayIndex) const final {
    return layout_.getSchanAddress(chipType(), variant(), schanAddr, srcBlk, dstBlk, identifier,
                                   tableEntry, arrayIndex);
  }
  U32 tableEntries() const final { return onChip().entries; }
  U16 tableWidth() const final { return onChip().entryWords; }

  /// In bits; 0 for a chip without the table.
  U32 fieldWidth(U32 field) const final;
  U32 fieldOffset(U32 field) const final;
  /// Both spans must be at least as wide as the field.
  void getField(std::span<U8> result) const;
  void setField(std::span<const U8> value);
  /// No field fits 64 bits: these stop the process.
  U64 getField64(U32 field) const final;
  void setField64(U32 field, U64 value) final;

 protected:
  /// The whole entry, with every bit outside the field cleared.
  void getEntry(std::span<U8> result) const;

 private:
  MOX_TRACE_FACILITY("KelpTopoMetaInfo");

  const TableLayout::OnChip& onChip() const { return layout_.on(chipType(), variant()); }
  void requireBytes(U32 bytes) const;

  const TableLayout& layout_;
};

/// A `ChipTable` that knows its table by its type.
template <const TableLayout& layout, class Entry>
class ChipTableOf : public ChipTable {
 public:
  ChipTableOf(ChipType chipType, U8* data, U16 len, bool flag, U8 variant)
      : ChipTable(layout, chipType, data, len, flag, variant) {}

  using ChipTable::getSchanAddress;
  using ChipTable::tableEntries;
  using ChipTable::tableWidth;
  static bool getSchanAddress(ChipType chipType, U8 variant, U32& schanAddr, U8& srcBlk, U8& dstBlk,
                              U16 identifier, U32 tableEntry, U16 arrayIndex) {
    return layout.getSchanAddress(chipType, variant, schanAddr, srcBlk, dstBlk, identifier,
                                  tableEntry, arrayIndex);
  }
  static U32 tableEntries(ChipType chip, U8 variant) { return layout.on(chip, variant).entries; }
  static U16 tableWidth(ChipType chip, U8 variant) { return layout.on(chip, variant).entryWords; }

  Entry getAllFields() const {
    Entry entry;
    getEntry(entry.bytes);
    return entry;
  }
};

// NOLINTBEGIN(bugprone-macro-parentheses): the arguments are names and types.
/// Gives a table its class, and the operations on its field their names.
#define KELP_CHIP_TABLE(Class, layout, field, Field, Value, Entry)    \
  struct Class final : ChipTableOf<layout, Entry> {                   \
    using ChipTableOf::ChipTableOf;                                   \
    Value field() const {                                             \
      Value value;                                                    \
      getField(value.bytes);                                          \
      return value;                                                   \
    }                                                                 \
    void field##Is(const Value& value) { setField(value.bytes); }     \
    U32 field##Len() const { return fieldWidth(layout.fieldId); }     \
    U32 field##Offset() const { return fieldOffset(layout.fieldId); } \
    bool is##Field##Valid() const { return field##Len() != 0; }       \
  }
// NOLINTEND(bugprone-macro-parentheses)

KELP_CHIP_TABLE(IhpVlanPortMshipTable, ihpVlanLayout, vlanPortMemberLine, VlanPortMemberLine,
                Raw128, Raw256);
KELP_CHIP_TABLE(EgqVsiMembership, egqVsiLayout, vsiMembership, VsiMembership, Raw256, Raw512);
KELP_CHIP_TABLE(EpniTxTagTable, epniTxLayout, txTagTable, TxTagTable, Raw256, Raw512);
KELP_CHIP_TABLE(EpniStp, epniStpLayout, stp, Stp, Raw256, Raw512);
KELP_CHIP_TABLE(IhpStpTable, ihpStpLayout, perPortStpState, PerPortStpState, Raw512, Raw1024);

#undef KELP_CHIP_TABLE

}  // namespace Hardware
