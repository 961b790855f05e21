/*
 * Writes and downloads are executed directly on simulated chips, without a ring, and the tables
 * are then read back as lists of set bits. The fixture keeps the chips in a file inside a
 * temporary folder, which lets a test open the same path again as a later process would. A small
 * array behind a DMA window serves as the source of downloads. Jericho has two cores with a copy
 * of each table used here, so a test has to write both copies before it can read an entry as one.
 */
#include <filesystem>

#include "dmamem/DmaMem.h"
#include "sim/Box.h"

namespace SimTest {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Pair;

class Chips : public testing::Test {
 protected:
  // The result follows the order of allTables, and the tests that compare it with ElementsAre
  // depend on that order.
  std::vector<Table> tablesInUse(U32 fap) const {
    std::vector<Table> tables;
    for (const Table table : Sim::allTables) {
      if (!chips.entries(fap, table).empty()) tables.push_back(table);
    }
    return tables;
  }

  // Members are built in the order of declaration: the folder before the path, the path before the
  // chips, and the memory before the window onto it.
  Support::TempFolder folder;
  const std::string path = folder.path() + "/chips";
  Sim::Chips chips{path, *boxOf()};
  std::array<U8, 64> memory{};
  const DmaMem::Window window{memory};
};

TEST_F(Chips, EachTableHasAPlaceOfItsOwnThatOutlivesTheProcess) {
  const struct {
    U8 fap;
    Table table;
    U8 block;
    U32 base, last;
    U8 bytes;
  } cases[] = {
      {aradFap, Table::ihpVlan, 52, 0x1030000, 4095, 16},
      {aradFap, Table::egqVsi, 2, 0x260000, 4095, 32},
      {aradFap, Table::epniTx, 3, 0x290000, 4095, 32},
      {aradFap, Table::ihpStp, 52, 0x10c0000, 255, 16},
      {aradFap, Table::epniStp, 3, 0x2a0000, 63, 32},
      {jerichoFap, Table::ihpVlan, 58, 0x350000, 4095, 16},
      {jerichoFap, Table::egqVsi, 46, 0x180000, 8191, 32},
      {jerichoFap, Table::epniTx, 48, 0x270000, 4095, 32},
      {jerichoFap, Table::ihpStp, 58, 0x3a0000, 255, 64},
      {jerichoFap, Table::epniStp, 48, 0x280000, 255, 32},
  };
  for (const auto& c : cases) {
    // Each core has its own block, one after the other, so Jericho's ihpVlan is written in blocks
    // 58 and 59. Writing only one of them would make the read below fail.
    for (U8 core = 0; core < (c.fap == jerichoFap ? 2 : 1); ++core) {
      chips.execute(write(c.fap, c.block + core, c.base, c.bytes, 0b1100));
      // The pattern sets bits 1 and 31, while entry 0 got bits 2 and 3, so a mix-up of first and
      // last entry would show.
      chips.execute(write(c.fap, c.block + core, c.base + c.last, c.bytes, 1U << 31 | 0b10));
    }
    EXPECT_RAISES(chips.execute(write(c.fap, c.block, c.base + c.last + 1, c.bytes, 1)),
                  Mox::Exception, HasSubstr("has no address"));
  }

  // The first object is still alive here, so its writes must already be visible to another reader
  // of the file.
  const Sim::Chips later(path, *boxOf());
  for (const auto& c : cases) {
    EXPECT_THAT(later.entries(c.fap, c.table),
                ElementsAre(Pair(0, ElementsAre(2, 3)), Pair(c.last, ElementsAre(1, 31))));
  }
  // The two answers differ in kind: 255 is the number of an entry, whereas 2 and 3 are bits set in
  // entry 0.
  EXPECT_THAT(later.ihpStpBlocked(jerichoFap), ElementsAre(255));
  EXPECT_THAT(later.epniStpBlocked(jerichoFap), ElementsAre(2, 3));
}

TEST_F(Chips, RejectWhatMakesNoSense) {
  // With every source bit set, a download that wrongly went through would leave entries for the
  // last check to find.
  memory.fill(0xff);
  const U32 from = window.busAddress();
  const std::pair<SchanCmdletBuf, const char*> cases[] = {
      {write(aradFap, 53, 0x1030000, 16, 1), "Arad has no block 53"},
      {write(jerichoFap, 58, 0x1030000, 16, 1), "Jericho has no address 0x1030000 in block 58"},
      {write(aradFap, 52, 0x1030000, 32, 1), "has 16 bytes, not 32"},
      {write(petraFap, 52, 0x1030000, 16, 1), "FAP 1 is no Arad or Jericho"},
      {write(63, 52, 0x1030000, 16, 1), "FAP 63 is no Arad or Jericho"},
      {cmdletOf({.opCode = 7, .dstBlk = 52}, 0x1030000, {}), "has no operation 7"},
      {download(aradFap, 52, 0x1030000, from, 32, 1), "has 16 bytes, not 32"},
      {download(aradFap, 52, 0x1030000, from, 16, 5), "no memory for 80 bytes"},
      {download(aradFap, 52, 0x1030000 + 4094, from, 16, 3), "has no entry 4096"},
  };
  for (const auto& c : cases) {
    EXPECT_RAISES(chips.execute(c.first), Mox::Exception, HasSubstr(c.second));
  }
  // This covers the last case too: it starts at entry 4094, and its two valid entries must not be
  // written before 4096 is refused.
  EXPECT_THAT(tablesInUse(aradFap), IsEmpty());
}

TEST_F(Chips, CoresThatDifferAreAnErrorButForTheQuestionWhetherEitherHasABit) {
  // Block 59 is the second core, so the first core keeps an empty entry 10.
  chips.execute(write(jerichoFap, 59, 0x350000 + 10, 16, 1));
  EXPECT_RAISES(chips.entries(jerichoFap, Table::ihpVlan), Mox::Exception,
                HasSubstr("the cores of FAP 3 differ in ihpVlan entry 10"));
  // Only the entry that is asked for is compared, so the difference in entry 10 does no harm here.
  EXPECT_THAT(chips.ports(jerichoFap, Table::ihpVlan, 11), IsEmpty());
  EXPECT_TRUE(chips.anyCoreHas(jerichoFap, Table::ihpVlan, 10, 0));
  EXPECT_FALSE(chips.anyCoreHas(jerichoFap, Table::ihpVlan, 10, 1));
  EXPECT_FALSE(chips.anyCoreHas(jerichoFap, Table::ihpVlan, 11, 0));
}

TEST_F(Chips, ADownloadReportsOnlyTheEntriesThatItChanges) {
  chips.execute(write(aradFap, 52, 0x1030000 + 10, 16, 0b01));
  chips.execute(write(aradFap, 52, 0x1030000 + 11, 16, 0b10));
  std::vector<std::tuple<U32, Sim::Ports, Sim::Ports>> changes;
  // Set after the two writes, so that the list holds the changes of the download alone.
  chips.observerIs([&](const auto& c) { changes.emplace_back(c.entry, c.before, c.after); });

  memory[0] = 0b01;
  // The second entry starts at byte 16, so byte 31 is its byte 15, and the top bit there is 15 * 8
  // + 7 = 127.
  memory[31] = 0x80;
  // Four entries are loaded, but entry 10 already has the same bit and entries 12 and 13 stay
  // empty, which leaves entry 11 as the one change.
  chips.execute(download(aradFap, 52, 0x1030000 + 10, window.busAddress(), 16, 4));
  EXPECT_THAT(changes, ElementsAre(std::tuple(11, Sim::Ports{1}, Sim::Ports{127})));
  EXPECT_THAT(chips.ports(aradFap, Table::ihpVlan, 11), ElementsAre(127));
  EXPECT_EQ(chips.counters(Table::ihpVlan).writes, 2U);
  EXPECT_EQ(chips.counters(Table::ihpVlan).downloads, 1U);
}

TEST_F(Chips, AnInterruptGarblesOnlyItsOwnTablesOnItsOwnFap) {
  chips.garble(jerichoFap, 10460);
  chips.garble(jerichoFap, 10201);
  chips.garble(jerichoFap, 10201);
  chips.garble(aradFap, 10468);
  EXPECT_THAT(tablesInUse(jerichoFap), ElementsAre(Table::epniTx, Table::epniStp));
  EXPECT_THAT(tablesInUse(aradFap), ElementsAre(Table::ihpVlan, Table::ihpStp));
}

TEST_F(Chips, RefuseTheFileOfAnotherBoxOrOneCutShort) {
  // The same four slots with the first and last swapped, so comparing only the number of slots or
  // the set of types would not tell the boxes apart.
  const auto sameSize = boxOf({FapType::jericho, FapType::petra, FapType::unknown, FapType::arad});
  EXPECT_RAISES(Sim::Chips(path, *sameSize), Mox::Exception, HasSubstr("another box"));
  EXPECT_RAISES(Sim::Chips(path, *boxOf({FapType::arad})), Mox::Exception,
                HasSubstr("another box"));
  std::filesystem::resize_file(path, 1000);
  EXPECT_RAISES(Sim::Chips(path, *boxOf()), Mox::Exception, HasSubstr("cut short"));
}

}  // namespace
}  // namespace SimTest
