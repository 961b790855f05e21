/*
 * Checks the bytes of the persistent block in which the writer keeps its shadow tables, reading
 * and damaging them by word offset. The first test derives the whole layout, a header and then six
 * tables end to end. The others damage single words of it, or change the box under an intact
 * block, and expect the next start to stop. The fixture has already started one writer, so the
 * block exists before a test body runs.
 */
#include "src/writer/Writer.h"

namespace Hardware::KelpTopo {
namespace {

/// Offsets are from the start of the block.
struct ShadowBlockTest : MixedWriter {
  static constexpr U32 totalBytes = 1'346'036;
  // The last table takes 184 bytes: 128 of data (4 * 32) and 56 of header and closing marks.
  static constexpr U32 lastHeader = totalBytes - 184;

  U32 word(U32 offset) const {
    U32 value = 0;
    memory->doRead(blockBase + offset, &value, sizeof value);
    return value;
  }
  void wordIs(U32 offset, U32 value) { memory->doWrite(blockBase + offset, &value, sizeof value); }
};

TEST_F(ShadowBlockTest, TablesFollowOneAnotherBetweenTheirMarks) {
  const std::pair<std::string, U32> tables[] = {
      {"vlanIhpTableShadow", 4 * 4096 * 16},          {"vlanEgqTableShadow", 4 * 4096 * 32},
      {"vlanTagTableShadow", 4 * 4096 * 32},          {"aradStpIngressTableShadow", 4 * 32 * 16},
      {"jerichoStpIngressTableShadow", 4 * 128 * 64}, {"stpEgressTableShadow", 4 * 32}};
  EXPECT_EQ(word(0), 0x11abcd11U);
  EXPECT_EQ(word(4), totalBytes);
  EXPECT_EQ(word(8), 6U);

  // The header's three words and six table offsets end at 12 + 6 * 4 = 36, where the first table
  // begins. Its 262,144 bytes of data and 56 around them put the second at 262,236.
  U32 slot = 12;
  U32 at = 36;
  for (const auto& [name, size] : tables) {
    EXPECT_EQ(word(slot), at);
    EXPECT_EQ(word(at), 0x22cafe22U);
    EXPECT_EQ(reinterpret_cast<const char*>(memory->view(blockBase + at + 4, 32).data()), name);
    EXPECT_EQ(word(at + 36), size);
    const auto* shadow = dynamic_cast<FrescoHwTableBase*>(writer->hwShadow()->table(name));
    EXPECT_EQ(shadow->frescoOffset(), blockBase + at + 48);
    EXPECT_EQ(word(at + 48 + size), 0x33face33U);
    EXPECT_EQ(word(at + 52 + size), 0x44b00c44U);
    slot += 4;
    at += 56 + size;
  }
  EXPECT_EQ(at, totalBytes);
}

TEST_F(ShadowBlockTest, ADamagedMarkStopsTheStartBeforeAnythingIsRewritten) {
  const std::pair<U32, const char*> damages[] = {
      {0, "hwShadowHdr.magic1 == 0 || hwShadowHdr.magic1 == MAGIC1"},
      {4, "written for other sizes"},
      {lastHeader, "thdr.magic2 == 0 || thdr.magic2 == MAGIC2"},
      {lastHeader + 36, "written for other sizes"},
      {totalBytes - 8, "trailer.magic3 == 0 || trailer.magic3 == MAGIC3"},
      {totalBytes - 4, "trailer.magic4 == 0 || trailer.magic4 == MAGIC4"}};
  // The first table's header reads as fresh memory, so stamping it would show.
  wordIs(36, 0);
  for (const auto& [offset, text] : damages) {
    const U32 sound = word(offset);
    // 8 is neither zero, which the mark checks accept, nor a mark or a correct size, so it trips
    // each check.
    wordIs(offset, 8);
    const auto before = regionBytes();
    // The start runs in a child process, so this one keeps its writer and can go on to the next
    // case.
    EXPECT_STOPS(start(), text);
    EXPECT_TRUE(regionBytes() == before) << text;
    wordIs(offset, sound);
  }
  start();
  EXPECT_EQ(word(36), 0x22cafe22U);
}

TEST_F(ShadowBlockTest, ABlockOfAnotherSystemStopsTheStart) {
  box->maxFapsInSystemIs(3);
  EXPECT_STOPS(start(), "persistent region KelpTopo was written for other sizes");
}

}  // namespace
}  // namespace Hardware::KelpTopo
