/*
 * Stops or crashes the agent, changes the configuration or its saved region meanwhile, and checks
 * what the next start does. The region keeps the VLAN memberships and the LAG map ids across runs,
 * so the new agent can tell what to clear and flush and need not rewrite what still holds. Some
 * tests read and patch the region's raw bytes with peek and poke, which ties them to its exact
 * layout. In most tests settle() is what brings the agent up again after stopAgent() or
 * crashAgent().
 */
#include <fstream>

#include "agent/KelpTopoAgent.h"
#include "agentsm/AgentSm.h"
#include "support/Switch.h"

namespace Support {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using testing::UnorderedElementsAre;

/// Two Jerichos: 256 ports and 256 LAG map ids. The offsets are spelled out, because later
/// versions must find the same bytes.
class Restart : public Switch {
 protected:
  // A record is 16 words of 32 bits: 8 words for the 256 ports and 8 for the 256 LAG map ids.
  static constexpr U32 recordBytes = 64;
  static constexpr U32 tableBytes = 4096 * recordBytes;
  // Each table follows an 8-byte header made of a mark and the table's size in bytes. With 4096 *
  // 64 = 262144 bytes per table, the second header is at 262152 and the trailer, after two headers
  // and two tables, at 524304.
  static constexpr U32 postHeader = 8 + tableBytes;
  static constexpr U32 topoTrailer = 16 + 2 * tableBytes;
  static constexpr U32 lagHeader = topoTrailer + 8;
  static constexpr U32 lagTable = lagHeader + 8;
  static constexpr U32 lagTrailer = lagTable + 4 * 256;

  // The file is opened anew for each call, so the agent's latest bytes are seen. Bytes that can't
  // be read stay '?' and fail the comparison.
  std::string peek(U32 offset, U32 length) {
    std::string bytes(length, '?');
    region().seekg(offset).read(bytes.data(), length);
    return bytes;
  }
  // The temporary stream closes at the end of the statement, which writes the bytes out before the
  // agent can start.
  void poke(U32 offset, const std::string& bytes) { region().seekp(offset) << bytes; }
  static std::string words(const std::vector<U32>& values) {
    return {reinterpret_cast<const char*>(values.data()), values.size() * sizeof(U32)};
  }
  /// The ports that some ids' tag entries send tagged, each with those ids: "Ethernet1 0/1" in
  /// "1-9 11".
  std::map<std::string, std::string> taggedIds() {
    // VLANs with the same list of tagged ports share an entry, which holds runs of ids as first
    // and last. An id extends the last run if it follows directly, else it opens a new one: 1 to 9
    // and then 11 give (1,9) and (11,11), printed as "1-9 11".
    std::map<std::string, std::vector<std::pair<int, int>>> ranges;
    for (int vlan = 1; vlan <= 4094; ++vlan) {
      std::string ports;
      for (const std::string& port : chips().tagged(vlan)) {
        ports += (ports.empty() ? "" : " ") + port;
      }
      if (ports.empty()) continue;
      auto& ids = ranges[ports];
      if (!ids.empty() && ids.back().second == vlan - 1) {
        ids.back().second = vlan;
      } else {
        ids.emplace_back(vlan, vlan);
      }
    }
    std::map<std::string, std::string> texts;
    for (const auto& [ports, ids] : ranges) {
      std::string& text = texts[ports];
      for (const auto& [first, last] : ids) {
        text += Mox::join({text.empty() ? "" : " ", first});
        if (last != first) text += Mox::join({"-", last});
      }
    }
    return texts;
  }
  int mapId(const std::string& lag) const {
    return agent().agentSm()->lagIntfIdToMappedId(intf(lag)).value();
  }

 private:
  // Opening for both reading and writing keeps the contents and fails if the file doesn't exist,
  // so a test can't create a region by mistake.
  std::fstream region() {
    return std::fstream(box.board().frescoStatus()->regionPath("KelpTopo"),
                        std::ios::in | std::ios::out | std::ios::binary);
  }
};

// With version 0 the new agent can't relate ports to bits, so it must leave the chips alone.
// Ethernet5 stays a member and is published as forwarding although it has left the VLAN.
TEST_F(Restart, OnAPortMapWithoutAVersionTheChipsKeepTheirVlansUntilOneComes) {
  addVlan(10, {trunk("Ethernet1"), trunk("Ethernet5")});
  settle();
  stopAgent();
  db.kelpStatus.portMapVersionNumberIs(0);
  removeMember(10, "Ethernet5");
  settle();
  // Empties the list, so the flush expected at the end can only come from the time after the
  // version was raised.
  takeFlushes();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet5"));
  EXPECT_EQ(publishedState("Ethernet5"), forwarding);

  raisePortMapVersion();
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  EXPECT_THAT(takeFlushes(), ElementsAre("10/Ethernet5"));
}

TEST_F(Restart, RegionHasItsFixedFormat) {
  joinLag("Ethernet2", "Port-Channel1234");
  settle();
  joinLag("Ethernet3", "Port-Channel8");
  settle();
  leaveLag("Ethernet3");
  joinLag("Ethernet4", "Port-Channel7");
  addVlan(10, {trunk("Ethernet1"), trunk("Ethernet5"), trunk("Ethernet6"), trunk("Port-Channel7")});
  setPortState("Ethernet6", discarding);
  settle();

  EXPECT_EQ(peek(0, 8), words({0x11abcd11, tableBytes}));
  EXPECT_EQ(peek(postHeader, 8), words({0x22cafe22, tableBytes}));
  EXPECT_EQ(peek(topoTrailer, 16), words({0x33face33, 0x44b00c44, 0x11abcd11, 4 * 256}));
  EXPECT_EQ(peek(lagTrailer, 8), words({0x33face33, 0x44b00c44}));
  // The slot number is the map id. Port-Channel1234 has id 0, the slot that Port-Channel8 gave up
  // is filled with 0xff, Port-Channel7 has id 2, and a slot not used so far is zero.
  EXPECT_EQ(peek(lagTable, 16), "1234\xff\xff\xff\xff"s + "7\0\0\0\0\0\0\0"s);
  // Word 0 has Ethernet1 as bit 1 of FAP 0, word 4 has Ethernet5 as bit 1 of FAP 1, and word 8 has
  // Port-Channel7 as bit 2 for its map id. Ethernet6 is discarding and so missing; otherwise word
  // 4 would be 6.
  const std::string record = words({2, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(peek(8 + 10 * recordBytes, recordBytes), record);
  // Both tables hold the same record once nothing is in flight.
  EXPECT_EQ(peek(postHeader + 8 + 10 * recordBytes, recordBytes), record);
}

TEST_F(Restart, DamagedOrForeignMarksStopTheStartBeforeAnythingIsRewritten) {
  settle();
  stopAgent();
  // A start that went ahead would stamp the writer's header again.
  const U32 writersHeader = lagTrailer + 8;
  poke(writersHeader, words({0}));

  const std::pair<U32, const char*> cases[] = {
      {0, "kelpTopoShadowHdr.magic == 0 || kelpTopoShadowHdr.magic == MAGIC1"},
      {postHeader, "kelpTopoShadowHdr.magic == 0 || kelpTopoShadowHdr.magic == MAGIC2"},
      {topoTrailer, "trailer.magic3 == 0 || trailer.magic3 == MAGIC3"},
      {lagHeader, "kelpTopoShadowHdr.magic == 0 || kelpTopoShadowHdr.magic == MAGIC1"},
      {lagTrailer + 4, "trailer.magic4 == 0 || trailer.magic4 == MAGIC4"},
      {4, "written for other sizes"},
      {postHeader + 4, "written for other sizes"},
      {lagHeader + 4, "written for other sizes"},
  };
  for (const auto& [offset, text] : cases) {
    SCOPED_TRACE(offset);
    const std::string good = peek(offset, 4);
    // 512 is neither a valid mark nor a valid size. Zero wouldn't do, because a mark of 0 is
    // accepted.
    poke(offset, words({512}));
    EXPECT_STOPS(settle(), text);
    EXPECT_EQ(peek(offset, 4), words({512}));
    // The writer's header is still zero, so the start stopped before it got that far.
    EXPECT_EQ(peek(writersHeader, 4), words({0}));
    // Puts the good bytes back, so the next case has a single damaged word.
    poke(offset, good);
  }
}

TEST_F(Restart, WithNothingChangedNothingIsWrittenAndLagsKeepTheirIds) {
  // In an order that a fresh start wouldn't choose, and with a gap.
  joinLag("Ethernet8", "Port-Channel3");
  settle();
  joinLag("Ethernet7", "Port-Channel9999");
  settle();
  joinLag("Ethernet6", "Port-Channel12");
  settle();
  // This frees id 0 and leaves ids 1 and 2 in use. An agent that numbered its LAGs afresh would
  // begin at 0 and would have to rewrite the VLANs.
  leaveLag("Ethernet8");
  addVlan(10, {access("Ethernet1"), trunk("Port-Channel9999")});
  addVlan(4094, {trunk("Ethernet1"), access("Port-Channel12")});
  settle();
  const U64 writes = chips().vlanWrites();
  takeFlushes();

  restart();
  EXPECT_EQ(chips().vlanWrites(), writes);
  EXPECT_THAT(takeFlushes(), IsEmpty());
  EXPECT_THAT(chips().members(4094), ElementsAre("Ethernet1", "Ethernet6"));
  EXPECT_EQ(mapId("Port-Channel9999"), 1);
  EXPECT_EQ(mapId("Port-Channel12"), 2);
}

TEST_F(Restart, StaleAndRepeatedLagEntriesAreFreed) {
  joinLag("Ethernet1", "Port-Channel1");
  settle();
  stopAgent();
  // Five slots of four bytes: a LAG that doesn't exist, Port-Channel1 with stray bytes after its
  // terminator, the same LAG again, a name that is no plain number, and text without a terminator.
  // The s suffix keeps the embedded zeros.
  poke(lagTable, "77\0x"s + "1\0xx"s + "1\0\0\0"s + "1.5\0"s + "junk");
  settle();

  const std::string freed(4, '\xff');
  // The first entry for Port-Channel1 wins and keeps its stray bytes. "junk" is left in place but
  // holds no id, so 255 of the 256 ids are free.
  EXPECT_EQ(peek(lagTable, 20), freed + "1\0xx"s + freed + freed + "junk");
  EXPECT_EQ(mapId("Port-Channel1"), 1);
  EXPECT_EQ(agent().agentSm()->lagMapIdPool()->freeLagMapIds(), 255U);
}

// The configuration no longer mentions what left while the agent was down, so the names to flush
// have to come from the saved records, the port-channel's included.
TEST_F(Restart, WhatWasRemovedMeanwhileIsClearedAndFlushed) {
  joinLag("Ethernet5", "Port-Channel1");
  addVlan(10, {trunk("Ethernet1"), trunk("Ethernet2"), trunk("Port-Channel1")});
  addVlan(20, {trunk("Ethernet6")});
  settle();

  stopAgent();
  removeMember(10, "Ethernet2");
  removeMember(10, "Port-Channel1");
  removeVlan(20);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  EXPECT_THAT(chips().members(20), IsEmpty());
  EXPECT_THAT(takeFlushes(),
              UnorderedElementsAre("10/Ethernet2", "10/Port-Channel1", "20/Ethernet6"));
}

/// A role of Ethernet1, an access port of VLAN 10, goes or moves while the agent is down after a
/// clean stop or a crash; the tags follow it in every VLAN.
class RoleChangedWhileDown : public Restart, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { addVlan(10, {access("Ethernet1")}); }

  /// Settles with the role as it is, ends the agent, lets `meanwhile` happen, and starts it again.
  void restartAfter(const std::function<void()>& meanwhile) {
    settle();
    GetParam() ? crashAgent() : stopAgent();
    meanwhile();
    settle();
  }
};
INSTANTIATE_TEST_SUITE_P(Restart, RoleChangedWhileDown, testing::Bool(),
                         [](const auto& crash) { return crash.param ? "Crash" : "CleanStop"; });

TEST_P(RoleChangedWhileDown, AMirrorDestinationGoes) {
  setMirrorKey("Ethernet1", true);
  restartAfter([&] { setMirrorKey("Ethernet1", false); });
  EXPECT_THAT(taggedIds(), IsEmpty());
}

// The tags must follow the port to its new place, and the name is resolved through the new port
// map.
TEST_P(RoleChangedWhileDown, AMirrorDestinationMoves) {
  setMirrorKey("Ethernet1", true);
  restartAfter([&] {
    placePort("Ethernet1", 1, 9);
    raisePortMapVersion();
  });
  EXPECT_THAT(taggedIds(), ElementsAre(Pair("Ethernet1", "1-4094")));
}

TEST_P(RoleChangedWhileDown, AVirtualCableGoes) {
  setVirtualCable("Ethernet1", 50);
  restartAfter([&] { setVirtualCable("Ethernet1", 0); });
  EXPECT_THAT(taggedIds(), IsEmpty());
}

// Had the old mux VLAN been forgotten, the result would be "50 60".
TEST_P(RoleChangedWhileDown, AVirtualCableChangesItsMuxVlan) {
  setVirtualCable("Ethernet1", 50);
  restartAfter([&] { setVirtualCable("Ethernet1", 60); });
  EXPECT_THAT(taggedIds(), ElementsAre(Pair("Ethernet1", "60")));
}

// The port map's version is raised after adding and again after deleting the port, because the
// agent takes up port map changes with a new version.
TEST_P(RoleChangedWhileDown, ARecirculationPortGoes) {
  const Hardware::Kelp::RecircPort recirc(Hardware::Kelp::FapId(0), 0);
  db.kelpStatus.recircPortIs(recirc, Hardware::Kelp::SystemPhyPortId(2));
  raisePortMapVersion();
  restartAfter([&] {
    db.kelpStatus.recircPortDel(recirc);
    raisePortMapVersion();
  });
  EXPECT_THAT(taggedIds(), IsEmpty());
}

// The removal is queued but the chips haven't carried it out when the agent stops. The records
// must therefore keep Ethernet1 until the removal is confirmed, or the next agent wouldn't know
// whom to flush.
TEST_F(Restart, AVlanWhoseRemovalWasInFlightIsStillFlushed) {
  addVlan(10, {trunk("Ethernet1")});
  settle();
  holdRing();
  removeVlan(10);
  settle();

  stopAgent();
  releaseRing();
  settle();
  EXPECT_THAT(chips().members(10), IsEmpty());
  EXPECT_THAT(takeFlushes(), ElementsAre("10/Ethernet1"));
}

// Ethernet2 reached the chips but its join was not confirmed, and then it left. The next agent has
// to treat it as a possible member, since the chips may have learned addresses on it.
TEST_F(Restart, APortThatJoinedInFlightAndLeftMeanwhileIsFlushed) {
  addVlan(10, {trunk("Ethernet1")});
  settle();
  // Both cores of the first FAP get both membership entries; the rest of the batch never runs.
  box.board().letThrough(4);
  addMember(10, access("Ethernet2"));
  addMember(10, access("Ethernet5"));
  settle();
  // Makes sure that the batch stopped halfway: Ethernet2 on the first FAP is in, Ethernet5 on the
  // second is not.
  ASSERT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet2"));

  stopAgent();
  releaseRing();
  removeMember(10, "Ethernet2");
  settle();
  EXPECT_THAT(takeFlushes(), ElementsAre("10/Ethernet2"));
}

}  // namespace
}  // namespace Support
