/*
 * Posts requests to a Writer and reads back the chip tables, the completions and the shared memory
 * region. Requests of several clients for one VLAN are merged, compared with the shadows in that
 * region, and sent over the command ring as the entries that differ; completions go back to the
 * clients. The region outlives a writer, so calling start() again stands for a restart or a crash.
 * Holding the ring keeps commands from the chips until cmdlets are let through.
 */
#include "src/writer/Writer.h"

namespace Hardware::KelpTopo {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct EveryBox : Writer, testing::WithParamInterface<Slots> {
  EveryBox() : Writer(GetParam()) {}

  /// Ports on the first and the last FAP, of which the last is `far`.
  void program() {
    // As mirror destination, port 7 gets a tag bit even in VLANs that no request names, while port
    // 8 gets one in VLAN 10; neither becomes a member.
    mirror(7, true);
    vCable(8, 10, true);
    post(10, {.members = {1, 2, spId(far, 31)}, .tagged = {2, spId(far, 31)}});
    post(4094, {.members = {spId(far, 0)}}, subIntfApp);
    stpState(0, 2, false);
    stpState(far, 31, false);
  }

  void expectProgrammed() {
    using Entries = std::map<U32, Ports>;
    settle();
    for (const Table table : {Table::ihpVlan, Table::egqVsi}) {
      EXPECT_EQ(chips().entries(0, table), (Entries{{10, {1, 2}}}));
      EXPECT_EQ(chips().entries(far, table), (Entries{{10, {31}}, {4094, {0}}}));
    }
    EXPECT_THAT(onChip(Table::epniTx, 10), ElementsAre(2, 7, 8));
    EXPECT_THAT(onChip(Table::epniTx, 11), ElementsAre(7));
    EXPECT_EQ(chips().entries(far, Table::epniTx), (Entries{{10, {31}}}));
    EXPECT_EQ(chips().entries(0, Table::ihpStp), (Entries{{2, {1}}}));
    EXPECT_THAT(chips().ihpStpBlocked(far), ElementsAre(31));
    EXPECT_THAT(chips().epniStpBlocked(far), ElementsAre(31));
    EXPECT_TRUE(board.ringEmpty());
  }

  const U32 far = GetParam().size() - 1;
};
INSTANTIATE_TEST_SUITE_P(Writer, EveryBox, testing::Values(aradBox, jerichoBox, mixedBox));

TEST_P(EveryBox, RequestsReachTheChipsAndComeBack) {
  program();
  EXPECT_THAT(completed(), IsEmpty());
  expectProgrammed();
  EXPECT_THAT(completed(), ElementsAre(10));
  EXPECT_THAT(completed(subIntfApp), ElementsAre(4094));
  EXPECT_EQ(writer->xactTopoStateStatusDir()->xactTopoStateStatuss(), 2U);

  // VLANs that have only the mirror destination's tag bit don't count.
  const auto programmed = writer->getProgrammedVlans();
  EXPECT_EQ(programmed->vlans(), 2U);
  EXPECT_TRUE(programmed->vlan(Bridging::VlanId(10)) && programmed->vlan(Bridging::VlanId(4094)));
}

TEST_P(EveryBox, WhatACrashLeftOnTheRingIsDownloadedFromTheShadows) {
  board.holdRing();
  program();
  settle();
  const auto before = regionBytes();
  start();
  EXPECT_TRUE(regionBytes() == before);
  board.releaseRing();
  expectProgrammed();
  // The entries came by download, so the count of VLAN table writes stays at 0 although the chips
  // are now filled.
  EXPECT_EQ(vlanTableWrites(), 0U);
}

TEST_P(EveryBox, ARestartWithNothingChangedChangesNoEntry) {
  recircPorts({30, 29}, 0);
  program();
  settle();
  chips().resetCounters();
  int changes = 0;
  chips().observerIs([&](const auto&) { ++changes; });

  start();
  program();
  settle();
  // The same requests are posted before the clients are declared done, so nothing programmed looks
  // stale. The request still completes, though it writes nothing.
  replayDone();
  EXPECT_THAT(completed(), ElementsAre(10));
  EXPECT_EQ(vlanTableWrites(), 0U);
  EXPECT_EQ(changes, 0);
}

TEST_F(AradWriter, OnlyEntriesThatDifferAreWritten) {
  post(10, {.members = {1, 33}});
  // Ports 1 and 33 are on two FAPs of 32 ports: two FAPs times two membership tables is 4 writes.
  // The tag for 33 later adds one, making 5.
  EXPECT_EQ(vlanTableWrites(), 4U);
  post(10, {.members = {1, 33}});
  EXPECT_THAT(completed(), ElementsAre(10, 10));
  post(10, {.members = {1, 33}, .tagged = {33}});
  EXPECT_EQ(vlanTableWrites(), 5U);

  const KelpTopoMiscStats& stats = *writer->kelpTopoMiscStats();
  EXPECT_EQ(stats.numSchanCmds(), 5U);
  EXPECT_EQ(stats.numHwXactRequested(), 3U);
  EXPECT_EQ(stats.numHwXactProcessed(), 2U);
}

TEST_F(AradWriter, ABatchCompletesWithItsLastCmdlet) {
  board.holdRing();
  post(10, {.members = {1}});
  post(20, {.members = {1}});
  // A VLAN costs two cmdlets here, so three finish VLAN 10 and leave 20 half done. completed()
  // keeps what it reported before, hence 10 and then 10, 20.
  board.letThrough(3);
  settle();
  EXPECT_THAT(completed(), ElementsAre(10));
  board.letThrough(1);
  settle();
  EXPECT_THAT(completed(), ElementsAre(10, 20));
}

TEST_F(AradWriter, WorkWaitsForACoprocessorThatHasGone) {
  SchanAccel::CoprocessorStatus& status = *board.coprocessorStatus();
  const SchanAccel::Coprocessor coprocessor = status.coprocessor("coprocessor0");
  Support::TraceCapture trace("TopoSchan", 0);
  status.coprocessorDel("coprocessor0");
  post(10, {.members = {1}});
  EXPECT_THAT(onChip(Table::ihpVlan, 10), IsEmpty());
  EXPECT_THAT(completed(), IsEmpty());

  status.coprocessorIs("coprocessor0", coprocessor);
  EXPECT_THAT(onChip(Table::ihpVlan, 10), ElementsAre(1));
  EXPECT_THAT(completed(), ElementsAre(10));
  EXPECT_THAT(trace.texts, ElementsAre("topoSchanSm coprocessor0 id 0 valid 0 fapmask 0x0",
                                       "topoSchanSm coprocessor0 id 0 valid 1 fapmask 0x3"));
}

TEST_F(Writer, TheRingGoesByTheClockThatTheWriterIsGiven) {
  ringClock = Mox::make<Mox::Clock>();
  start();
  replayDone();
  post(10, {.members = {1}});
  EXPECT_THAT(onChip(Table::ihpVlan, 10), IsEmpty());

  // Bounded, so that a ring that never moves fails the checks after it instead of hanging the
  // test.
  for (int turn = 0; turn < 10 && completed().empty(); ++turn) {
    ringClock->fire(Mox::now());
    settle();
  }
  EXPECT_THAT(onChip(Table::ihpVlan, 10), ElementsAre(1));
  EXPECT_THAT(completed(), ElementsAre(10));
}

TEST_F(Writer, ClientsAreMergedOnceAllHaveReplayedAndStayMerged) {
  start();
  post(10, {.members = {1, 2}, .tagged = {2}});
  post(10, {.members = {3}, .excluded = {2}}, mappingApp);
  replayDone({mainApp, mappingApp});
  // Not all clients have replayed, and writing now could drop ports that one of them is about to
  // ask for.
  EXPECT_EQ(vlanTableWrites(), 0U);

  replayDone();
  // Ingress is {1, 2, 3} less the excluded 2; the exclusion doesn't touch egress or tags.
  EXPECT_THAT(onChip(Table::ihpVlan, 10), ElementsAre(1, 3));
  EXPECT_THAT(onChip(Table::egqVsi, 10), ElementsAre(1, 2, 3));
  EXPECT_THAT(onChip(Table::epniTx, 10), ElementsAre(2));
  EXPECT_EQ(writer->kelpTopoMiscStats()->numHwXactRequested(), 1U);

  post(10, {.members = {2, 4}});
  // The new request replaces the client's former one: {2, 4} with {3}, less 2, is {3, 4}, and the
  // tag bit of port 2 is gone.
  EXPECT_THAT(onChip(Table::ihpVlan, 10), ElementsAre(3, 4));
  EXPECT_THAT(onChip(Table::epniTx, 10), IsEmpty());
  EXPECT_THAT(completed(mappingApp), ElementsAre(10));
  EXPECT_THAT(completed(subIntfApp), IsEmpty());
}

TEST_F(Writer, RequestsThatMeetOneInFlightArePostedAgainFromItsCompletion) {
  post(10, {.members = {1}});
  // This and the next meet the first request in flight; the three merge to {1, 2}, and after
  // completion no request is left in the directories.
  post(10, {.members = {2}}, subIntfApp);
  post(10, {.members = {1}}, mappingApp);
  EXPECT_THAT(onChip(Table::ihpVlan, 10), ElementsAre(1, 2));
  for (const auto& client : writer->xactConfigAppDir()->xactConfigAppIterator()) {
    EXPECT_EQ(client.value->xactConfigs(), 0U);
  }
  EXPECT_EQ(writer->xactConfigDir()->xactConfigs(), 0U);
}

TEST_F(Writer, AVerifyThatFailsStopsTheProcessAndLeavesTheShadows) {
  mirror(7, true);
  post(10, {.members = {1}});
  settle();
  // The region is a shared mapping, so it shows what a process that stopped has written.
  const auto before = regionBytes();
  post(10, {.members = {1}, .verify = true});
  mirror(7, true, /*verify=*/true);
  EXPECT_THAT(completed(), ElementsAre(10, 10));

  // Verifying compares with the shadow and stops at the difference before writing, so the region
  // stays as it was.
  EXPECT_STOPS(post(10, {.members = {2}, .verify = true}), "Vlan portmap does NOT match HwShadow");
  EXPECT_STOPS(post(10, {.members = {1}, .tagged = {1}, .verify = true}),
               "Vlan portmapTag does NOT match HwShadow");
  EXPECT_STOPS(vCable(8, 10, true, /*verify=*/true), "Vlan portmapTag does NOT match HwShadow");
  EXPECT_TRUE(regionBytes() == before);
}

TEST_F(MixedWriter, AnStpPortBeyondAradsShadowStaysInJerichos) {
  const auto& aradShadow = *findShadow<AradIhpStpIngressTableShadow>(*writer->hwShadow());
  // The shadow, its trailer and the next header.
  const auto aradBytes = memory->view(aradShadow.frescoOffset(), aradShadow.size() + 56);
  // The view is live, so a copy is needed to compare with. It reaches 56 bytes past the shadow,
  // where a write that ran over its end would show.
  const std::vector<U8> before(aradBytes.begin(), aradBytes.end());
  for (const U32 port : {32, 33, 127}) stpState(SimTest::jerichoFap, port, false);
  stpState(SimTest::jerichoFap, 33, true);
  EXPECT_TRUE(std::ranges::equal(aradBytes, before));

  // No STP state is posted again: the new writer gets 32 and 127 back from Jericho's shadow, where
  // 33 has been cleared.
  start();
  settle();
  EXPECT_THAT(chips().ihpStpBlocked(SimTest::jerichoFap), ElementsAre(32, 127));
  EXPECT_THAT(chips().epniStpBlocked(SimTest::jerichoFap), ElementsAre(32, 127));
}

}  // namespace
}  // namespace Hardware::KelpTopo
