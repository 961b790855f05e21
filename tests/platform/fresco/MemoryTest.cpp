/*
 * Exercises a memory region that is kept in a file and can also be reached by bus address. The
 * state machine makes the memory usable once the status is ready; reads, writes, sets and copies
 * are then checked against the region's size. Reopening with the same folder must find the old
 * bytes, and releasing a region must free its address. The last test covers named DMA regions,
 * which pass to the next user of the name unless pinned.
 */
#include <filesystem>

#include "fresco/FrescoMemorySm.h"
#include "support/Checks.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Region : public testing::Test {
 protected:
  static constexpr U32 size = 8192;

  Region() {
    status->folderIs(folder.path());
    status->regionSizeIs(size);
    status->readyIs(true);
  }

  void open() {
    // The old machine goes before the memory it serves is replaced, so two machines never run on
    // the region at once.
    machine = nullptr;
    memory = Mox::make<FrescoLib::FrescoMemory>("test");
    machine = Mox::make<FrescoLib::FrescoMemorySm>("test", status, audit, memory);
  }

  // Declared first and so destroyed last, after the machine and the memory that use the file in
  // it.
  Support::TempFolder folder;
  Mox::Ptr<Fresco::Status> status = Mox::make<Fresco::Status>();
  Mox::Ptr<Fresco::Audit> audit = Mox::make<Fresco::Audit>();
  Mox::Ptr<FrescoLib::FrescoMemory> memory;
  Mox::Ptr<FrescoLib::FrescoMemorySm> machine;
};

TEST_F(Region, BecomesReadyWithItsStatusAndKeepsItsBytes) {
  status->readyIs(false);
  open();
  EXPECT_FALSE(memory->localMemoryReady());
  EXPECT_THROW(memory->doSet(0, 1, 1), Mox::RangeException);

  status->readyIs(true);
  ASSERT_TRUE(memory->localMemoryReady());
  EXPECT_EQ(audit->mappedBytes("test"), size);
  memory->doWrite(size - 6, "abc", 3);
  // Source and target overlap: "abc" moves up by one and must give "aabc", where a plain forward
  // byte copy would give "aaaa".
  memory->doCopy(size - 5, size - 6, 3);
  memory->doSet(size - 1, 'z', 1);

  // A new memory object on the same file, so the bytes read below have outlived the first one.
  open();
  std::array<U8, 6> read{};
  memory->doRead(size - 6, read.data(), 6);
  EXPECT_THAT(read, ElementsAre('a', 'a', 'b', 'c', 0, 'z'));
  EXPECT_EQ(DmaMem::resolve(memory->busAddress() + size - 1, 1)[0], 'z');
}

TEST_F(Region, AnAccessOutsideItIsRefused) {
  open();
  std::array<U8, 2> bytes{1, 1};
  // With a length of 2, the first offset is half inside, the second just outside, and the last
  // wraps to 1 in 32-bit arithmetic and would look valid.
  for (const U32 offset : {size - 1, size, ~U32{0}}) {
    EXPECT_RAISES(memory->doRead(offset, bytes.data(), 2), Mox::RangeException, HasSubstr("test"));
    EXPECT_THROW(memory->doWrite(offset, bytes.data(), 2), Mox::RangeException);
    EXPECT_THROW(memory->doSet(offset, 1, 2), Mox::RangeException);
    EXPECT_THROW(memory->doCopy(offset, 0, 2), Mox::RangeException);
    EXPECT_THROW(memory->doCopy(0, offset, 2), Mox::RangeException);
    EXPECT_THROW(DmaMem::resolve(memory->busAddress() + offset, 2), Mox::RangeException);
  }
  // The refused accesses at size - 1 must not have written even the one byte that lies inside.
  EXPECT_EQ(memory->view(size - 1, 1)[0], 0);
}

TEST_F(Region, AFileCutShortIsRefused) {
  open();
  std::filesystem::resize_file(status->regionPath("test"), size / 2);
  EXPECT_RAISES(open(), Mox::Exception, HasSubstr("test.fresco"));
}

TEST_F(Region, GivesBackItsPlaceOnTheBus) {
  // Together these are more than the bus, or a 32-bit process, has room for.
  status->regionSizeIs(64 << 20);
  // 100 regions of 64 MiB make 6.25 GiB, so this works only if each round gives up the region
  // before it.
  for (int i = 0; i < 100; ++i) open();

  const U32 address = memory->busAddress();
  machine = nullptr;
  memory = nullptr;
  EXPECT_THROW(DmaMem::resolve(address, 1), Mox::RangeException);
}

TEST(DmaRegion, IsTakenOverByTheNextUserUnlessPinned) {
  const Support::TempFolder dmaFolder;
  DmaMem::folderIs(dmaFolder.path());
  EXPECT_EQ(dmamem_map("unallocated", 1, 0, 0), nullptr);
  const U32 first = dmamem_alloc("region", 100);
  EXPECT_EQ(dmamem_alloc("region", 100), first);
  EXPECT_EQ(dmamem_map("region", 1, 0, 0), DmaMem::resolve(first, 100).data());
  // 50 + 51 = 101, one byte more than the region has.
  EXPECT_EQ(dmamem_map("region", 1, 50, 51), nullptr);

  auto pinned = DmaMem::pin(first);
  // While pinned, the first region stays resolvable, but the name moves on to a new one.
  EXPECT_NE(dmamem_alloc("region", 100), first);
  EXPECT_NE(dmamem_map("region", 1, 0, 0), DmaMem::resolve(first, 100).data());
  // The name no longer refers to the first region, so dropping the pin releases it.
  pinned = nullptr;
  EXPECT_THROW(DmaMem::resolve(first, 1), Mox::RangeException);
}

}  // namespace
