/*
 * Sends text commands to the agent over sockets and compares the whole reply, spaces and blank
 * lines included. Commands::ask settles the switch before it sends, so a display shows the
 * configuration made just before; a test that needs unfinished work uses a Requester directly. The
 * expected texts are built from the block helpers and header constants, so a change of the display
 * format has to be made here too. LargeDisplay adds a reply too big to go out at once, for
 * requesters that stall, hang up or outlast the agent.
 */
#include "agent/KelpTopoAgent.h"
#include "agentcommand/ReplySender.h"
#include "support/Requester.h"
#include "support/SubIntfs.h"
#include "support/Switch.h"
#include "types/Stats.h"

namespace Support {
namespace {

using namespace Hardware::KelpTopo;

// The expected bitmaps rest on where this box has its ports: Ethernet2 is bit 2 of FAP 0, and
// Ethernet5 and Ethernet6 are bits 1 and 2 of FAP 1.
class Commands : public Switch {
 protected:
  Commands() : Switch(aradBox) {}

  // Settling first keeps the reply from depending on how far the agent had got with earlier
  // changes.
  std::string ask(const std::string& command) {
    settle();
    return Requester(db.commandRequests, command).read();
  }
};

// A row takes 29 bytes for names of up to 24 characters: four spaces, the padded name and a
// newline. The blank line at the end is part of the block, so blocks can simply be joined.
std::string rows(const Names& ports) {
  std::string text;
  for (const auto& port : ports) text += Mox::format("    %-24s\n", port.c_str());
  return text + "\n";
}
// The underline has a fixed 17 dashes, the length of the title for a two-digit VLAN. It does not
// grow for VLAN 4094.
std::string memberBlock(int vlan, const Names& ports) {
  return Mox::format("Ports in Vlan %d:\n-----------------\n", vlan) + rows(ports);
}
// The 35 dashes are fixed as well and fit "Ports with Vlan tagging in Vlan 10:".
std::string taggedBlock(int vlan, const Names& ports) {
  return Mox::format("Ports with Vlan tagging in Vlan %d:\n", vlan) + std::string(35, '-') + "\n" +
         rows(ports);
}

const std::string bitmapHeader =
    "FapId  FapPortBitmap\n"
    "-----  ----------------------------------\n";
const std::string subIntfHeader =
    "    SubIntfName VlanTag InternalVlan      FapPort  IHP_VLAN   EPNI_TX    EGQ_VSI\n"
    "                                                  [vlantag] [vlantag] [int.Vlan]\n" +
    std::string(83, '=') + "\n";

TEST_F(Commands, AreParsedAndRefusedByTheirText) {
  addVlan(10, {access("Ethernet1")});
  addVlan(4094, {access("Ethernet2")});
  const std::string ten = memberBlock(10, {"Ethernet1"});
  const std::string every = ten + memberBlock(4094, {"Ethernet2"});
  // An argument of 0 or without a leading number shows all VLANs, and reading stops at the first
  // character after the number, so " 10,4094" means 10. 4095 passes the range check but has no
  // members; 4096 fails it. 65546 is 65536 + 10 and 4294967306 is 2^32 + 10: cut to 16 or 32 bits,
  // both would show VLAN 10 instead of an error.
  const std::pair<std::string, std::string> cases[] = {
      {"ShowPlatformVlan", every},
      {"ShowPlatformVlan,0", every},
      {"ShowPlatformVlan,ten", every},
      {"ShowPlatformVlan, 10,4094", ten},
      {"ShowPlatformVlan,4095", ""},
      {"ShowPlatformVlan,4096", "Error: Invalid VLAN\n"},
      {"ShowPlatformVlan,-1", "Error: Invalid VLAN\n"},
      {"ShowPlatformVlan,65546", "Error: Invalid VLAN\n"},
      {"ShowPlatformVlan,4294967306", "Error: Invalid VLAN\n"},
      {"ShowPlatformSubIntf", subIntfHeader},
      {"ShowPlatformSubIntf,Ethernet1", subIntfHeader},
      {"ShowPlatformSubIntf, Ethernet1.1", "Error: Invalid interface name\n"},
      {"ShowPlatformSubIntf,", "Error: Invalid interface name\n"},
      {"ShowPlatformVlanPerfStats", ""},
      {" ShowPlatformVlan", "Error: Unsupported command\n"},
      {"", "Error: Unsupported command\n"}};
  for (const auto& [command, reply] : cases) EXPECT_EQ(ask(command), reply) << command;
}

// Ethernet1 is moved to bit 9 of FAP 1, where Ethernet5 has bit 1, so that bitmap is 0x200 + 0x2 =
// 0x202. Ethernet2 alone gives FAP 0 its 0x4, and as an access port it leaves FAP 0 out of the
// tagging bitmap.
TEST_F(Commands, VlanDisplayGoesBySystemPortAndShowsBitmapsOnRequest) {
  placePort("Ethernet1", 1, 9);
  addVlan(10, {trunk("Ethernet1"), access("Ethernet2"), trunk("Ethernet5")});
  // "detail" is recognized even when it follows the number without a space.
  EXPECT_EQ(ask("ShowPlatformVlan,10detail"),
            memberBlock(10, {"Ethernet1", "Ethernet2", "Ethernet5"}) +
                taggedBlock(10, {"Ethernet1", "Ethernet5"}) + "Ports Bitmap in Vlan 10:\n" +
                bitmapHeader + "    0  0x00000004\n    1  0x00000202\n\n" +
                "Ports Bitmap with Vlan tagging in Vlan 10:\n" + bitmapHeader +
                "    1  0x00000202\n\n");

  // Until the version is raised, the bit stays where no port is.
  unmapPort("Ethernet5");
  // Names are looked up through the port map, so the unmapped port drops out of both lists
  // although its bit is still set.
  EXPECT_EQ(ask("ShowPlatformVlan,10"),
            memberBlock(10, {"Ethernet1", "Ethernet2"}) + taggedBlock(10, {"Ethernet1"}));
}

// The subinterface has VLAN tag 300 and internal VLAN 400, the VLAN displayed here. Ethernet6
// sends VLAN 400 tagged without being an ingress member, so the plain command shows nothing; its
// tag shows up with "detail all", as bit 2 of FAP 1.
TEST_F(Commands, FapWithoutIngressMembersShowsOnlyInTheDetails) {
  setVirtualCable("Ethernet6", 400);
  setSubIntf(db, "Ethernet2.1", 300, 400);
  const std::string emptyFap = "Ports Bitmap in Vlan 400:\n" + bitmapHeader + "    0  0x00000000\n";
  EXPECT_EQ(ask("ShowPlatformVlan,400"), "");
  EXPECT_EQ(ask("ShowPlatformVlan,400 detail"), emptyFap + "\n");
  EXPECT_EQ(ask("ShowPlatformVlan,400 detail all"),
            taggedBlock(400, {"Ethernet6"}) + emptyFap + "    1  0x00000000\n\n" +
                "Ports Bitmap with Vlan tagging in Vlan 400:\n" + bitmapHeader +
                "    1  0x00000004\n\n");
}

// The subinterfaces are set in reverse order to show that the display sorts them, and by number:
// Et2.9 comes before Et2.10, and Et2.10 before Et10.1.
TEST_F(Commands, SubinterfaceDisplayHasARowPerCarryingPort) {
  const auto lag = db.ethLagIntfStatus.intfStatusIs(intf("Port-Channel1"));
  for (const char* member : {"Ethernet3", "Ethernet4"}) lag->memberIs(intf(member), true);
  // A port-channel without members still gets a row for its subinterface, with the port columns
  // left out.
  db.ethLagIntfStatus.intfStatusIs(intf("Port-Channel2"));
  // Both ports carry VLAN 20, but the access port sends it untagged. That is why Et3 has 0 and Et4
  // has 1 under EPNI_TX.
  addVlan(20, {access("Ethernet3"), trunk("Ethernet4")});
  setSubIntf(db, "Port-Channel2.1", 21, 1010);
  setSubIntf(db, "Port-Channel1.1", 20, 1009);
  setSubIntf(db, "Ethernet10.1", 300, 1008);
  setSubIntf(db, "Ethernet2.10", 301, 1007);
  setSubIntf(db, "Ethernet2.9", 300, 1006);
  // None of these has a row.
  for (const char* name : {"Et1.1", "Et1.2", "Et1.3"}) setSubIntf(db, name, 302, 1011);
  // The four are left out for different reasons: a state of 2, a deleted status, a deleted
  // configuration and, here, an internal VLAN of 0.
  setSubIntf(db, "Et1.4", 302, 0);
  db.subIntfStatus.intfStatus(intf("Et1.1"))->stateIs(2);
  db.subIntfStatus.intfStatusDel(intf("Et1.2"));
  db.bridgingConfig.switchIntfConfigDel(intf("Et1.3"));

  const std::string first =
      "          Et2.9     300         1006          Et2         1         1          1\n";
  EXPECT_EQ(ask("ShowPlatformSubIntf,Ethernet2.9"), subIntfHeader + first);
  EXPECT_EQ(ask("ShowPlatformSubIntf"),
            subIntfHeader + first +
                "         Et2.10     301         1007          Et2         1         1          1\n"
                "         Et10.1     300         1008         Et10         0         0          0\n"
                "          Po1.1      20         1009          Et3         1         0          0\n"
                "                                              Et4         1         1          0\n"
                "          Po2.1      21         1010 \n");
}

TEST_F(Commands, CountersAreShownAndCleared) {
  settle();
  using Stats = KelpTopoMiscStats;
  // Each counter gets a number of its own, 1 to 11 in the order of the display, so two swapped
  // counters would show up in the text.
  U64 value = 0;
  for (const auto setter :
       {&Stats::numHwXactRequestedIs, &Stats::numHwXactProcessedIs, &Stats::numSchanCmdsIs,
        &Stats::numTotalFlushRequestedIs, &Stats::numFdbFlushRequestedIs,
        &Stats::numHwUpdateFlushRequestedIs, &Stats::numOtherFlushRequestedIs,
        &Stats::numTotalFlushEnqueuedIs, &Stats::numVlanFlushEnqueuedIs,
        &Stats::numIntfFlushEnqueuedIs, &Stats::numVlanIntfFlushEnqueuedIs}) {
    (agent().kelpTopoMiscStats()->*setter)(++value);
  }
  EXPECT_EQ(ask("ShowPlatformVlanMiscStats"),
            "KelpTopo Misc Statistics\n------------------------\n"
            "Number of HW transactions:\n\tRequested - 1\n\tProcessed - 2\n\tSchanCmds - 3\n"
            "Flushes requested:\n\tTotal - 4\n\tFdbFlush - 5\n\tHwUpdate - 6\n\tOther - 7\n"
            "Flushes enqueued:\n\tTotal - 8\n\tVlan-wide - 9\n\tPort-wide - 10\n\tVlan-port - 11\n"
            "\n");
  EXPECT_EQ(ask("ShowPlatformVlanMiscStats clear"), "");
  // The labels contain no digits, so a reply without 1 to 9 means that every counter printed is
  // zero.
  EXPECT_EQ(ask("ShowPlatformVlanMiscStats").find_first_of("123456789"), std::string::npos);
}

TEST_F(Commands, MeasurementRunsFromStartToPrint) {
  const std::string print = "ShowPlatformVlanPerfStats print";
  const std::string notEnabled = "KelpTopo Perf Statistics collection is not enabled!\n\n";
  addVlan(10, {trunk("Ethernet1")});
  EXPECT_EQ(ask(print), notEnabled);
  // With both words given, "start" wins: the reply is empty and the measurement begins.
  EXPECT_EQ(ask("ShowPlatformVlanPerfStats print start"), "");

  addMember(10, access("Ethernet2"));
  // Without settling, the new member is still being worked on, so the print is refused. The
  // measurement goes on, as the later print shows.
  EXPECT_EQ(Requester(db.commandRequests, print).read(),
            "KelpTopo Perf Statistics collection is in progress!\n\n");
  settle();
  // Virtual time has stood still.
  KelpTopoPerfStats& perf = *agent().kelpTopoPerfStats();
  // Time is added by hand: 0.25 s of processing and 1.5 s between start and last event. The rates
  // divide by the processing time: 1 transaction / 0.25 s = 4 per second, and 2 commands / 0.25 s
  // = 8.
  perf.timeUsedInc(0.25);
  perf.timeEndLastEventIs(perf.timeEndLastEvent() + 1.5);
  EXPECT_EQ(ask(print),
            "KelpTopo Perf Statistics\n------------------------\n"
            "Number of times codef queue empty = 1\n"
            "Actual Processing Time = 250.000000 msec\nTotal Wall Time = 1500.000000 msec\n\n"
            "HW transactions rate:\n\tProcessed - 4.000000 per sec\n"
            "\tSchanCmds - 8.000000 per sec\n\n");
  // A successful print ends the measurement, so the next one finds it switched off.
  EXPECT_EQ(ask(print), notEnabled);

  // A print at once after the start has measured no time, and no rate.
  EXPECT_EQ(ask("ShowPlatformVlanPerfStats start"), "");
  // Zero processing time must give a rate of zero, not a division by zero that would print as
  // "nan" or "inf".
  EXPECT_EQ(ask(print),
            "KelpTopo Perf Statistics\n------------------------\n"
            "Number of times codef queue empty = 0\n"
            "Actual Processing Time = 0.000000 msec\nTotal Wall Time = 0.000000 msec\n\n"
            "HW transactions rate:\n\tProcessed - 0.000000 per sec\n"
            "\tSchanCmds - 0.000000 per sec\n\n");
}

/// Its display of all VLANs is larger than even a forced send buffer.
class LargeDisplay : public Commands {
 protected:
  // All 30 ports are trunks, so each VLAN lists them twice, which makes about 1850 bytes per VLAN
  // and over 7 MB for 4094 VLANs.
  LargeDisplay() {
    Names ports;
    std::vector<Member> members;
    for (int port = 1; port <= 30; ++port) {
      ports.push_back("Ethernet" + std::to_string(port));
      members.push_back(trunk(ports.back()));
      // The ports above 8 need a place of their own, since a port missing from the port map has no
      // row.
      if (port > 8) placePort(ports.back(), 0, port);
    }
    for (int vlan = 1; vlan <= 4094; ++vlan) {
      addVlan(vlan, members);
      whole += memberBlock(vlan, ports) + taggedBlock(vlan, ports);
    }
    settle();
  }

  std::string whole;
};

// Covers four requesters that don't take their reply in the normal way: one that reads late, one
// that hangs up after asking, one that has hung up before the agent gets its socket, and one whose
// agent stops.
TEST_F(LargeDisplay, StalledRequesterHoldsNothingUpAndGetsTheStateAsItWas) {
  const Requester stalled(db.commandRequests, "ShowPlatformVlan");
  Requester(db.commandRequests, "ShowPlatformVlan").hangUp();
  Requester gone;
  gone.hangUp();
  Agent::requestCommand(db.commandRequests, gone.agentEnd, "ShowPlatformVlan");

  // These changes come after the command was taken. The stalled requester must still get VLAN 4094
  // and Ethernet30, while the new request on the next lines sees the VLAN gone.
  removeVlan(4094);
  unmapPort("Ethernet30");
  EXPECT_EQ(ask("ShowPlatformVlan,4094"), "");
  // EXPECT_TRUE instead of EXPECT_EQ keeps a failure from printing megabytes of text.
  EXPECT_TRUE(stalled.read(10'000) == whole);

  const Requester orphan(db.commandRequests, "ShowPlatformVlan");
  stopAgent();
  // A stopping agent has to close the socket even with a reply unfinished, or the requester would
  // wait forever.
  EXPECT_FALSE(orphan.read().ends_with("<still open>"));
}

TEST_F(LargeDisplay, RequesterThatStopsReadingIsHungUpOnWithItsReplyCutShort) {
  const TraceCapture traces("KelpTopoCommands", 2);
  const Requester stalled(db.commandRequests, "ShowPlatformVlan");
  // Nothing is read during this time, so the sender makes no progress for longer than its limit.
  Mox::activityManager().advance(2 * Agent::ReplySender::stallLimit);
  EXPECT_THAT(traces.texts, testing::ElementsAre(testing::StartsWith("Hanging up on socket ")));
  const std::string reply = stalled.read();
  EXPECT_FALSE(reply.ends_with("<still open>"));
  // What did arrive must be an unbroken beginning of the reply; only its end may be lost.
  EXPECT_TRUE(whole.starts_with(reply));
  EXPECT_LT(reply.size(), whole.size());
}

}  // namespace
}  // namespace Support
