#include "schanaccel/Cmdlet.h"

#include "mox/Error.h"

namespace SchanAccel {
namespace {

struct Field {
  U32 shift;
  U32 width;

  U32 pack(U8 value) const {
    MOX_ASSERT(value >> width == 0);
    return U32{value} << shift;
  }
  U8 unpack(U32 word) const { return static_cast<U8>(word >> shift & ((1U << width) - 1)); }
};

constexpr Field opCodeField{0, 5};
constexpr Field srcBlkField{5, 7};
constexpr Field dstBlkField{12, 7};
constexpr Field dataLenField{19, 7};
constexpr Field fapField{26, 6};

}  // namespace

U32 CmdletHeader::pack() const {
  return opCodeField.pack(opCode) | srcBlkField.pack(srcBlk) | dstBlkField.pack(dstBlk) |
         dataLenField.pack(dataLen) | fapField.pack(fap);
}

CmdletHeader CmdletHeader::unpack(U32 word) {
  return {opCodeField.unpack(word), srcBlkField.unpack(word), dstBlkField.unpack(word),
          dataLenField.unpack(word), fapField.unpack(word)};
}

}  // namespace SchanAccel
