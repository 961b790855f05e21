#include "hwtables/TableCmds.h"

namespace Hardware::KelpTopo {
namespace {

/// The data area of a download's cmdlet.
struct DownloadData {
  U32 dmaAddr;
  U32 entryBytes;
  U32 count;
};
static_assert(sizeof(DownloadData) == 12);

Raw512 fieldOf(const BitVector& vector, U32 mostBits) {
  constexpr U32 wordBits = 32;
  Raw512 field;
  if (std::min(vector.size(), mostBits) == wordBits) {
    const U32 word = vector.u32(0);
    std::memcpy(field.bytes.data(), &word, sizeof word);
  } else {
    const std::array words{vector.u64(0), vector.u64(1)};
    std::memcpy(field.bytes.data(), words.data(), sizeof words);
  }
  return field;
}

}  // namespace

U8 TopoTableCmd::dataLen(ChipType chipType) const {
  // A Petra's entries are as wide as an Arad's, though it has no address for them.
  const TableLayout::OnChip* const chip =
      format_.layout.find(chipType == ChipType::petra ? ChipType::arad : chipType, 0);
  return chip ? static_cast<U8>(chip->fieldBits / 8) : 0;
}

U8 TopoTableCmd::beginCmdlet(SchanAccel::SchanCmdletBuf* buf, ChipType chipType, U8 coreId,
                             const char* kind, const char* keyName) const {
  MOX_TRACE(8, format_.name, kind, "::fillSchanCmdlet Msg buf = 0x",
            Mox::hex(reinterpret_cast<uintptr_t>(buf)), " chipType = ", chipType,
            " coreId = ", coreId);
  *buf = {};
  U8 srcBlk = 0;
  U8 dstBlk = 0;
  const bool found =
      format_.layout.getSchanAddress(chipType, 0, buf->address, srcBlk, dstBlk, coreId, key_, 0);
  MOX_ASSERT(
      found,
      Mox::format("%s.getSchanAddress( chipType, 0, schanAddr, srcBlk, dstBlk, coreId, %s(), 0 )",
                  format_.tableName, keyName));
  return dstBlk;
}

void TopoWriteCmd::fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, ChipType chipType,
                                   U8 coreId) const {
  const U8 dstBlk = beginCmdlet(buf, chipType, coreId, "WriteCmd", format().keyName);
  ChipTable entry(format().layout, chipType, buf->data.data(), sizeof buf->data, false, 0);
  entry.setField(fieldOf(vector(), format().vectorBits).bytes);
  fillCmdletHeader(buf, opCode(), 0, dstBlk, dataLen(chipType));
}

void TopoDownloadCmd::fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, ChipType chipType,
                                      U8 coreId) const {
  const U8 dstBlk = beginCmdlet(buf, chipType, coreId, "DownloadCmd", "offset");
  const DownloadData data{dmaAddr(), dataLen(chipType), count()};
  std::memcpy(buf->data.data(), &data, sizeof data);
  fillCmdletHeader(buf, opCode(), 0, dstBlk, 0);
}

}  // namespace Hardware::KelpTopo
