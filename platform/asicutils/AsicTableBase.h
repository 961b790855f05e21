// The generic interface to the layout of a chip's register or table entry. An object is a view of
// somebody else's buffer, for one type of chip.
#pragma once

#include "asicutils/Bits.h"
#include "kelp/Chip.h"

namespace AsicUtils {

class AsicBase {
 public:
  AsicBase(Hardware::ChipType chipType, U8* data, U16 len, bool flag, U8 variant)
      : data_(data), len_(len), chipType_(chipType), flag_(flag), variant_(variant) {}
  virtual ~AsicBase() = default;

  Hardware::ChipType chipType() const { return chipType_; }
  bool flag() const { return flag_; }
  U8 variant() const { return variant_; }

  /// Where an entry is written; false if this chip has no such table.
  virtual bool getSchanAddress(U32& schanAddr, U8& srcBlk, U8& dstBlk, U16 identifier,
                               U32 tableEntry, U16 arrayIndex) const = 0;
  virtual U64 getField64(U32 field) const = 0;
  virtual void setField64(U32 field, U64 value) = 0;
  /// In bits.
  virtual U32 fieldWidth(U32 field) const = 0;
  virtual U32 fieldOffset(U32 field) const = 0;
  virtual bool isTable() const = 0;
  /// In 32-bit words.
  virtual U16 width() const = 0;

 protected:
  U8* const data_;
  const U16 len_;

 private:
  const Hardware::ChipType chipType_;
  const bool flag_;
  const U8 variant_;
};

class AsicTableBase : public AsicBase {
 public:
  using AsicBase::AsicBase;

  bool isTable() const final { return true; }
  U16 width() const final { return tableWidth(); }

  virtual U32 tableEntries() const = 0;
  /// The size of an entry in 32-bit words.
  virtual U16 tableWidth() const = 0;
};

}  // namespace AsicUtils
