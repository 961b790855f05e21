/*
 * Places table shadows in a mapped memory region and checks where their entries lie, what a lookup
 * or a write refuses, and how a download is cut into commands. A shadow needs its offset before
 * its entries can be reached, which is why tests get theirs from `place`. An entry's position
 * follows from its FAP, its key and the entry size.
 */
#include "hwtables/TableShadows.h"
#include "sim/Box.h"

namespace Hardware::KelpTopo {
namespace {

using SchanAccel::FapId;
using SchanAccel::Fapmask;

class TableShadows : public testing::Test {
 protected:
  // Not zero, so that a position that leaves out the offset shows.
  static constexpr U32 start = 1000;

  TableShadows() { memory->doMap(folder.path() + "/region", 1 << 20); }

  template <class Shadow>
  Mox::Ptr<Shadow> place(const Factory<Shadow>& factory) {
    auto shadow = factory(Shadow::tableName, constants.get(), box, memory);
    shadow->frescoOffsetIs(start);
    return shadow;
  }

  /// Of each command: its FAP mask, its first entry, where that lies in the table, and its count.
  using Runs = std::vector<std::array<U64, 4>>;
  Runs runsOf(const FrescoHwTableBase& shadow, const char* fapType) const {
    Runs runs;
    const auto batch = shadow.download(fapType, both);
    for (const auto& cmd : batch->cmdIterator()) {
      const auto& run = dynamic_cast<const TopoDownloadCmd&>(*cmd);
      // Without the bus address and the offset, what remains is the byte position within the
      // table.
      runs.push_back({run.fapmask().bits(), run.offset(),
                      run.dmaAddr() - memory->busAddress() - start, run.count()});
    }
    return runs;
  }

  // Members are initialized in this order: `both` needs the two ids before it, and `constants`
  // needs `box`.
  const FapId arad{SimTest::aradFap};
  const FapId jericho{SimTest::jerichoFap};
  const Fapmask both = [&] {
    Fapmask mask(arad);
    mask.fapIdIs(jericho, true);
    return mask;
  }();
  const Support::TempFolder folder;
  const Mox::Ptr<Kelp::Status> box = SimTest::boxOf();
  const Mox::Ptr<Constants> constants = Mox::make<Constants>(box);
  const Mox::Ptr<FrescoLib::FrescoMemory> memory = Mox::make<FrescoLib::FrescoMemory>();
};

TEST_F(TableShadows, AnEntryLiesAtItsFapAndKeyAndAVerifyStoresNothing) {
  const auto shadow = place(egqVsiMembershipShadowFactory);
  const auto ports = BitVector::BitVectorIs(128);
  ports->doSet(9);

  // The verify pass comes first, so the same empty result from the storing call shows that it left
  // the entry alone.
  EXPECT_TRUE(shadow->checkAndUpdate(jericho, 10, *ports, /*verify=*/true)->isEmpty());
  EXPECT_TRUE(shadow->checkAndUpdate(jericho, 10, *ports, /*verify=*/false)->isEmpty());
  EXPECT_TRUE(shadow->entryData(jericho, 10)->equals(*ports));
  // Jericho is FAP 3, with 4096 entries of 32 bytes for each FAP before it. Port 9 is bit 1 of the
  // entry's byte 1, hence the value 2.
  EXPECT_EQ(memory->view(start + (10 + 3 * 4096) * 32 + 1, 1)[0], 2);
}

TEST_F(TableShadows, AKeyBeyondTheTableStopsTheProcess) {
  const auto shadow = place(aradIhpStpIngressTableShadowFactory);
  const auto write =
      ihpStpIngressTableWriteCmdFactory(Fapmask(arad), box, 32, 0, BitVector::BitVectorIs(128));
  // Arad's table has 32 entries, so 32 is the first key beyond it. Reading and writing both check.
  EXPECT_STOPS(shadow->entryData(arad, 32), "portId < numEntries()");
  EXPECT_STOPS(shadow->processWriteCmd(write), "portId < numEntries()");
}

TEST_F(TableShadows, DownloadsGoInRunsAndEachStpShadowOnlyToItsOwnChips) {
  // 4096 entries go in two runs of 2048, the second at 2048 * 16 = 0x8000. The masks 1 and 8 are
  // FAPs 0 and 3, and FAP 3 begins at 3 * 4096 * 16 = 0x30000.
  EXPECT_EQ(runsOf(*place(ihpVlanMembershipShadowFactory), "arad"),
            (Runs{{1, 0, 0, 2048},
                  {1, 2048, 0x8000, 2048},
                  {8, 0, 0x30000, 2048},
                  {8, 2048, 0x38000, 2048}}));
  EXPECT_EQ(runsOf(*place(aradIhpStpIngressTableShadowFactory), "arad"), (Runs{{1, 0, 0, 32}}));
  const auto shadow = place(jerichoIhpStpIngressTableShadowFactory);
  EXPECT_EQ(runsOf(*shadow, "jericho"), (Runs{{8, 0, 0x6000, 128}}));
  // The mask holds both FAPs, but a type that isn't the shadow's own gives an empty batch instead
  // of stopping.
  EXPECT_EQ(runsOf(*shadow, "arad"), Runs());
  EXPECT_STOPS(shadow->download("jericho", Fapmask(FapId(SimTest::emptySlot))),
               "Unexpected chipType");
}

}  // namespace
}  // namespace Hardware::KelpTopo
