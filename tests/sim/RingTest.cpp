// The accelerator's machines, on a small ring, against the simulated board.
#include "dmamem/DmaMem.h"
#include "kelp/KelpSchanCmdlet.h"
#include "mox/Reactor.h"
#include "schanaccel/CmdRingSm.h"
#include "schanaccel/LightDownloadSm.h"
#include "sim/Box.h"

namespace SimTest {
namespace {

using namespace SchanAccel;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Pair;

Fapmask maskOf(std::initializer_list<U8> faps) {
  Fapmask mask;
  for (const U8 fap : faps) mask.fapIdIs(FapId(fap), true);
  return mask;
}

/// Makes port 0 the member of a VLAN.
class JoinVlan final : public Hardware::Kelp::KelpSchanCmdlet {
 public:
  JoinVlan(Fapmask faps, Mox::Ptr<const Hardware::Kelp::Status> box, U32 vlan)
      : KelpSchanCmdlet(faps, std::move(box)), vlan_(vlan) {}

 private:
  U32 dwc_write() const override { return 6; }
  // The block depends on the chip type, and on Jericho also on the core. The FAP is passed as 0
  // although the tests see writes on FAP 3, so the real number has to be filled in after this
  // call.
  void fillSchanCmdlet(SchanCmdletBuf* buf, Hardware::ChipType type, U8 core) const override {
    *buf = type == Hardware::ChipType::jericho ? write(0, 58 + core, 0x350000 + vlan_, 16, 1)
                                               : write(0, 52, 0x1030000 + vlan_, 16, 1);
  }

  const U32 vlan_;
};

/// A shadow that holds one VLAN, and only for chips of one type.
class OneTypeShadow final : public HwTableBase {
 public:
  OneTypeShadow(const Mox::String8& type, U32 vlan) : HwTableBase(type), vlan_(vlan) {}

 private:
  U32 size() const override { return 0; }
  void processWriteCmd(const Mox::Ptr<SchanCmd>&) override {}
  SchanCmds::Ptr download(const Mox::String8& fapType, const Fapmask& faps) const override {
    auto batch = schanCmdsFactory();
    // For another type the batch stays empty but is still returned, so the caller never gets a
    // null pointer from here.
    if (fapType == name()) batch->cmdEnq(Mox::make<JoinVlan>(faps, boxOf(), vlan_));
    return batch;
  }

  const U32 vlan_;
};

/// The part of an agent that owns a ring.
class Client : public Mox::PtrInterface {
  class MoxStatus final : public Mox::Reactor<CmdRingStatus, Client> {
    using Reactor::Reactor;
    // Each new completed version is recorded, so batches that complete together leave one number,
    // not one per batch.
    void onCompletedVersion() override {
      owner().completions.push_back(notifier()->completedVersion());
    }
  };

 public:
  // Small enough that a test can overfill it many times over with one batch.
  static constexpr U32 ringSlots = 7;

  Client(const Sim::Board& board, const Mox::Ptr<HwShadow>& shadow) {
    const U32 size = ringSlots * sizeof(SchanCmdletBuf) + 40;
    const U32 address = dmamem_alloc("ring", size);
    const auto mapped = reinterpret_cast<uintptr_t>(dmamem_map("ring", 1, 0, 0));
    const auto attached = Mox::make<CoprocessorStatus>();
    const auto pairs = cmdRingConfigStatusPairsFactory("pairs");
    const Mox::Ptr<Mox::Clock> clock = Mox::activityManager().clock();
    // The status has to exist before it is paired with the config below.
    statusIs(Mox::make<CmdRingStatus>());
    config->enabledIs(true);
    pairs->configEnq(config);
    pairs->statusIs(config, status());
    // Both machines share the attached status, but only the ring machine is given the coprocessor
    // status of the board.
    downloadSmIs(LightDownloadSm::Inputs{"download", "arad", attached, shadow, config, clock});
    ringSmIs(CmdRingSm::Inputs{"ring", pairs, board.coprocessorStatus(), attached,
                               Mox::make<SchanAccelCmdRing>("ring", size, mapped, address), clock,
                               clock});
  }

  // Declared before the machines, so it is destroyed after them.
  const Mox::Ptr<CmdRingConfig> config = Mox::make<CmdRingConfig>();
  std::vector<U64> completions;
  MOX_REACTOR(status, MoxStatus, CmdRingStatus);
  MOX_OWNED(downloadSm, LightDownloadSm);
  MOX_OWNED(ringSm, CmdRingSm);
};

class Ring : public testing::Test {
 protected:
  Ring() {
    // The observer is in place before the first client starts, so whatever its start writes is
    // recorded as well.
    board.chips().observerIs([this](const auto& c) { written.emplace_back(c.fap, c.entry); });
    start();
  }

  void start() {
    // The former client must be gone before the next one allocates a ring under the same name. A
    // plain assignment would build the new one first.
    client = nullptr;
    client = Mox::make<Client>(board, shadow);
    settle();
    // Versions completed during the start are dropped, whereas the written entries are kept across
    // clients.
    client->completions.clear();
  }

  /// One batch, with a command for each VLAN. Returns its version.
  U64 enqueue(const std::vector<U32>& vlans, Fapmask faps = maskOf({aradFap})) {
    const auto batch = schanCmdsFactory();
    for (const U32 vlan : vlans) batch->cmdEnq(Mox::make<JoinVlan>(faps, box, vlan));
    client->config->doCmdBatchEnq(batch);
    // The version is raised after the batch is queued, so the number returned stands for this
    // batch and all before it.
    client->config->enqueueVersionInc(1);
    return client->config->enqueueVersion();
  }

  static void settle() { Mox::activityManager().runUntilIdle(); }

  Support::TempFolder folder;
  const Mox::Ptr<Hardware::Kelp::Status> box = boxOf();
  Sim::Board board{folder.path(), *box};
  const Mox::Ptr<HwShadow> shadow = Mox::make<HwShadow>();
  Mox::Ptr<Client> client;
  /// FAP and VLAN of each change, once per core.
  std::vector<std::pair<U32, U32>> written;
};

TEST_F(Ring, BatchesReachEveryCoreInOrderAndCompleteTogetherOnALaterTurn) {
  // The Petra chip and the empty slot are in the mask but get no cmdlets. Arad gets one and
  // Jericho two, one per core.
  enqueue({20}, maskOf({aradFap, petraFap, emptySlot, jerichoFap}));
  enqueue({10});
  // A batch without commands still takes a version and has to complete.
  const U64 last = enqueue({});
  EXPECT_THAT(written, IsEmpty());
  EXPECT_FALSE(board.ringEmpty());

  // One turn is enough for all three batches, and the observer of completions sees just the last
  // version.
  Mox::activityManager().runTurn();
  EXPECT_THAT(written, ElementsAre(Pair(0, 20), Pair(3, 20), Pair(3, 20), Pair(0, 10)));
  EXPECT_THAT(client->completions, ElementsAre(last));
  EXPECT_TRUE(board.ringEmpty());
  EXPECT_TRUE(Mox::activityManager().idle());
}

TEST_F(Ring, ABatchLargerThanTheRingWrapsAndWaitsForRoom) {
  std::vector<U32> vlans;
  decltype(written) expected;
  // This gives 70 VLANs with three writes each, so 210 cmdlets pass through seven slots.
  for (U32 vlan = 1; vlan <= 10 * Client::ringSlots; ++vlan) {
    vlans.push_back(vlan);
    expected.insert(expected.end(), {{aradFap, vlan}, {jerichoFap, vlan}, {jerichoFap, vlan}});
  }
  board.holdRing();
  const U64 version = enqueue(vlans, maskOf({aradFap, jerichoFap}));
  settle();
  // All but one, so 209 of 210 are written and the batch must not yet count as complete.
  board.letThrough(expected.size() - 1);
  settle();
  EXPECT_EQ(written.size(), expected.size() - 1);
  EXPECT_THAT(client->completions, IsEmpty());

  board.releaseRing();
  settle();
  EXPECT_EQ(written, expected);
  EXPECT_THAT(client->completions, ElementsAre(version));
}

TEST_F(Ring, AHeldRingCompletesOnlyWhatIsLetThroughAndDiesWithItsClient) {
  board.holdRing();
  const U64 first = enqueue({1});
  enqueue({2, 3});
  enqueue({});
  settle();
  EXPECT_THAT(written, IsEmpty());

  // Two cmdlets cover the first batch and half of the second, so VLAN 2 is written while its batch
  // stays incomplete.
  board.letThrough(2);
  settle();
  EXPECT_THAT(client->completions, ElementsAre(first));
  EXPECT_FALSE(board.ringEmpty());

  // Destroying the client empties the ring even while it is held, so VLAN 3 is lost and the
  // release below has nothing old to run.
  client = nullptr;
  EXPECT_TRUE(board.ringEmpty());
  board.releaseRing();
  start();
  enqueue({4});
  settle();
  EXPECT_THAT(written, ElementsAre(Pair(0, 1), Pair(0, 2), Pair(0, 4)));
}

TEST_F(Ring, ARejectedCmdletIsReportedAndNeverCompletes) {
  const U64 good = enqueue({1});
  // VLAN 5000 lies beyond entry 4095, the last of the table, so the chip refuses the address.
  enqueue({5000});
  enqueue({2});
  settle();
  EXPECT_THAT(Support::takeHandlerError(), HasSubstr("Arad has no address"));
  // The ring stops at the refused cmdlet: VLAN 2 behind it is never written, and the ring does not
  // become empty.
  EXPECT_THAT(written, ElementsAre(Pair(0, 1)));
  EXPECT_THAT(client->completions, ElementsAre(good));
  EXPECT_FALSE(board.ringEmpty());
}

TEST_F(Ring, EveryShadowReachesTheChipsOfItsTypeWheneverTheCoprocessorAttaches) {
  shadow->tableIs(Mox::make<OneTypeShadow>("arad", 10));
  shadow->tableIs(Mox::make<OneTypeShadow>("jericho", 20));
  start();
  EXPECT_THAT(written, ElementsAre(Pair(0, 10), Pair(3, 20), Pair(3, 20)));

  // The removed coprocessor is kept, so that the same one can come back under another name.
  const Coprocessor coprocessor = board.coprocessorStatus()->coprocessorDel("coprocessor0");
  board.chips().resetCounters();
  const U64 waiting = enqueue({30});
  settle();
  EXPECT_THAT(client->completions, IsEmpty());

  board.coprocessorStatus()->coprocessorIs("another", coprocessor);
  settle();
  // The downloads on attaching are queued after the waiting batch and take versions of their own,
  // so the completed version goes past it.
  EXPECT_GT(client->status()->completedVersion(), waiting);
  // On Arad these are VLAN 30, which waited, and VLAN 10 from the shadow. On Jericho they are VLAN
  // 20, once per core.
  EXPECT_EQ(board.chips().counters(aradFap, Table::ihpVlan).writes, 2U);
  EXPECT_EQ(board.chips().counters(jerichoFap, Table::ihpVlan).writes, 2U);
}

}  // namespace
}  // namespace SimTest
