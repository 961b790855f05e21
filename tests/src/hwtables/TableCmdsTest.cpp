/*
 * Builds write and download commands through their factories and compares the complete cmdlet that
 * each fills in: header, address, data and length. The chip and the core are named only at
 * filling, so one command could serve several chips, and the address, the blocks and the data
 * length are settled there.
 */
#include "hwtables/TableCmds.h"
#include "support/Checks.h"

namespace Hardware::KelpTopo {
namespace {

using SchanAccel::CmdletHeader;
using Words = std::array<U32, 20>;

/// Word i holds i + 1.
Mox::Ptr<BitVector> counting(U32 bits) {
  // Distinct words show one that is lost or misplaced: 128 bits give 1, 2, 3, 4.
  auto vector = BitVector::BitVectorIs(bits);
  for (U32 i = 0; i < bits / 32; ++i) vector->u32Is(i, i + 1);
  return vector;
}

TEST(TableCmds, FillTheWholeCmdlet) {
  const SchanAccel::Fapmask any;
  const auto narrow = counting(32);
  const auto wide = counting(128);
  constexpr ChipType arad = ChipType::arad;
  constexpr ChipType jericho = ChipType::jericho;
  const struct {
    Mox::Ptr<TopoTableCmd> cmd;
    ChipType chip;
    U8 core;
    /// {opCode, srcBlk, dstBlk, dataLen}, the order of CmdletHeader's fields.
    CmdletHeader header;
    // The ingress STP table goes by the first number, the port, and the egress one by the second:
    // 7 and 2 end in 0x3a0007 and 0x280002.
    U32 address;
    /// A write's entry, or a download's {dmaAddr, entryBytes, count}.
    Words data;
    // Two words come on top of the data: a download's three make 5, and the eight of a 32-byte
    // write make 10.
    U32 writeWords;
  } cases[] = {
      // clang-format off
      {ihpVlanMembershipWriteCmdFactory(any, nullptr, 100, wide),
       jericho, 1, {9, 0, 59, 16}, 0x350064, {1, 2, 3, 4}, 6},
      {ihpVlanMembershipWriteCmdFactory(any, nullptr, 100, narrow),
       arad, 0, {9, 0, 52, 16}, 0x1030064, {1}, 6},
      {egqVsiMembershipWriteCmdFactory(any, nullptr, 1, counting(256)),
       jericho, 0, {9, 0, 46, 32}, 0x180001, {1, 2, 3, 4}, 10},
      {epniTxTableWriteCmdFactory(any, nullptr, 4094, wide),
       arad, 0, {9, 0, 3, 32}, 0x290ffe, {1, 2, 3, 4}, 10},
      {ihpStpIngressTableWriteCmdFactory(any, nullptr, 7, 2, wide),
       jericho, 0, {9, 0, 58, 64}, 0x3a0007, {1}, 6},
      {epniStpTxTableWriteCmdFactory(any, nullptr, 7, 2, wide),
       jericho, 1, {9, 0, 49, 32}, 0x280002, {1, 2, 3, 4}, 10},
      {epniTxTableDownloadCmdFactory(any, nullptr, 2048, 0xabc0, 2048),
       jericho, 0, {6, 0, 48, 0}, 0x270800, {0xabc0, 32, 2048}, 5},
      {ihpStpIngressTableDownloadCmdFactory(any, nullptr, 0, 0xabc0, 32),
       arad, 0, {6, 0, 52, 0}, 0x10c0000, {0xabc0, 16, 32}, 5},
      // clang-format on
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(Mox::toText(Mox::hex(expected.address)));
    SchanAccel::SchanCmdletBuf buf;
    // A field that filling skips keeps 0xee and fails the comparison.
    std::memset(&buf, 0xee, sizeof buf);
    expected.cmd->fillSchanCmdlet(&buf, expected.chip, expected.core);
    EXPECT_EQ(buf.header, expected.header.pack());
    EXPECT_EQ(buf.address, expected.address);
    // Compares 20 words, so those beyond the listed ones must be zero: of the 256-bit vector only
    // the first four words arrive.
    EXPECT_EQ(std::bit_cast<Words>(buf.data), expected.data);
    EXPECT_EQ(expected.cmd->dwc_write(), expected.writeWords);
  }
}

TEST(TableCmds, APetraHasNoAddress) {
  // Making the command succeeds, as no chip is known yet; the failed address lookup stops the
  // process at filling.
  const auto cmd =
      ihpStpIngressTableWriteCmdFactory(SchanAccel::Fapmask(), nullptr, 1, 0, counting(32));
  SchanAccel::SchanCmdletBuf buf;
  EXPECT_STOPS(
      cmd->fillSchanCmdlet(&buf, ChipType::petra, 0),
      "stpTbl.getSchanAddress( chipType, 0, schanAddr, srcBlk, dstBlk, coreId, portId(), 0 )");
}

}  // namespace
}  // namespace Hardware::KelpTopo
