/*
 * Moves front panel ports between chips and checks that the VLAN state programmed for them moves
 * too. A test settles a starting configuration, rewrites port places in the status database,
 * raises the port map version and settles again before it looks at the chips. Results name a port
 * by the place the database gives it now, so after a swap an unhandled version shows up as the
 * other port's name. Later tests fix the order in which the writer, the main client and the two
 * clients that read its cache take a version, and what happens when one of them raises.
 */
#include "agent/KelpTopoAgent.h"
#include "agentsm/AgentSm.h"
#include "membership/Reactors.h"
#include "subintf/KelpTopoSubIntfSm.h"
#include "support/SubIntfs.h"
#include "support/Switch.h"
#include "vlanmapping/VlanMappingXactSm.h"

namespace Support {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// Both slots are ones of mixedChassis where a port can't be programmed: this one holds a Petra
// chip, the next a chip of unknown type. Slot 4, one past emptySlot, is already beyond the
// chassis.
constexpr int petraSlot = 2;
constexpr int emptySlot = 3;

class PortMap : public Switch {
 protected:
  PortMap() : Switch(mixedChassis) {}

  // Place edits go before this call, so that the machines meet the complete new map under one
  // version.
  void remap() {
    raisePortMapVersion();
    settle();
  }
  // The places are absolute, so a second call doesn't swap back. Ethernet1 and Ethernet2 briefly
  // share 0/2 between the two writes, which is harmless because the version is raised only after
  // both.
  void swapEthernet1And2() {
    placePort("Ethernet1", 0, 2);
    placePort("Ethernet2", 0, 1);
    remap();
  }
};

TEST_F(PortMap, VersionThatComesWhileTheMapIsInvalidWaitsForItToBeValid) {
  addVlan(10, {trunk("Ethernet1")});
  settle();

  db.kelpStatus.portMapValidIs(false);
  placePort("Ethernet1", 1, 9);
  db.kelpStatus.portMapVersionNumberIs(db.kelpStatus.portMapVersionNumber() + 1);
  settle();
  // The bit hasn't moved from FAP 0 port 1, but no interface has that place any more, so it is
  // reported by its raw place.
  EXPECT_THAT(chips().members(10), ElementsAre("0/1"));

  // Validity alone has to set off the handling, as the version number doesn't change again.
  db.kelpStatus.portMapValidIs(true);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  EXPECT_THAT(publishedFaps(10), ElementsAre(1));
}

TEST_F(PortMap, PortThatCannotBeProgrammedCostsNoOtherPortItsVlans) {
  const struct {
    const char* where;
    int fap;
    int fapPort;
  } places[] = {{"on a chip of unknown type", emptySlot, 1},
                {"on a Petra chip", petraSlot, 9},
                {"beyond the last slot", emptySlot + 1, 1},
                {"beyond its chip's ports", 0, 128},
                {"at system port id 0", 0, 0}};
  addVlan(10, {trunk("Ethernet1"), trunk("Ethernet2")});
  settle();
  for (const auto& place : places) {
    SCOPED_TRACE(place.where);
    placePort("Ethernet1", place.fap, place.fapPort);
    remap();
    EXPECT_THAT(chips().members(10), ElementsAre("Ethernet2"));
    EXPECT_THAT(chips().tagged(10), ElementsAre("Ethernet2"));

    // Going back to 0/1 after each bad place shows that the port regains its VLANs, and starts the
    // next case from a programmed port.
    placePort("Ethernet1", 0, 1);
    remap();
    EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet2"));
  }
}

// A LAG member carries the VLANs of its port channel and not its own, hence Ethernet1 in 20 but
// not in 10. If the mask stayed at 0/1 over the swap, Ethernet2 would be taken for the LAG member.
TEST_F(PortMap, LagMaskMovesWithItsPort) {
  addVlan(10, {trunk("Ethernet1"), trunk("Ethernet2")});
  addVlan(20, {trunk("Port-Channel1")});
  joinLag("Ethernet1", "Port-Channel1");
  settle();

  swapEthernet1And2();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet2"));
  EXPECT_THAT(chips().members(20), ElementsAre("Ethernet1"));
}

TEST_F(PortMap, ChangesToAnUnmappedPortCountWhenItComesBack) {
  addVlan(10, {trunk("Port-Channel1")});
  addVlan(20, {trunk("Ethernet1")});
  addVlan(30, {});
  joinLag("Ethernet1", "Port-Channel1");
  settle();
  unmapPort("Ethernet1");
  remap();

  // Ethernet1 has no place now, so none of these three changes has a bit to write. They have to be
  // remembered until the port is mapped again.
  leaveLag("Ethernet1");
  removeMember(20, "Ethernet1");
  addMember(30, trunk("Ethernet1"));
  settle();
  placePort("Ethernet1", 0, 1);
  remap();
  EXPECT_THAT(chips().members(10), IsEmpty());
  EXPECT_THAT(chips().members(20), IsEmpty());
  EXPECT_THAT(chips().members(30), ElementsAre("Ethernet1"));

  // Joining again withdraws the port's own VLAN 30, which shows that the LAG state is still
  // followed after the port's return.
  joinLag("Ethernet1", "Port-Channel1");
  settle();
  EXPECT_THAT(chips().members(30), IsEmpty());
}

// This test adds no VLAN, so the tags come from the mirror key and the virtual cable alone: tag 10
// on Ethernet1, tag 400 on both ports.
TEST_F(PortMap, MirrorAndVirtualCableTagsMoveWithTheirPorts) {
  setMirrorKey("Ethernet1", true);
  setVirtualCable("Ethernet2", 400);
  settle();

  swapEthernet1And2();
  EXPECT_THAT(chips().tagged(10), ElementsAre("Ethernet1"));
  EXPECT_THAT(chips().tagged(400), ElementsAre("Ethernet1", "Ethernet2"));

  // The ports drop out in two different ways, one without a place and one on a chip that can't be
  // programmed. Both must clear their tags.
  unmapPort("Ethernet1");
  placePort("Ethernet2", petraSlot, 9);
  remap();
  EXPECT_THAT(chips().tagged(10), IsEmpty());
  EXPECT_THAT(chips().tagged(400), IsEmpty());

  placePort("Ethernet1", 1, 9);
  placePort("Ethernet2", 1, 10);
  remap();
  EXPECT_THAT(chips().tagged(400), ElementsAre("Ethernet1", "Ethernet2"));
}

TEST_F(PortMap, VersionAfterAVlanEntryWasReplacedIsHandledWhole) {
  addVlan(10, {trunk("Ethernet1")});
  addVlan(20, {trunk("Ethernet2")});
  settle();
  // The new entry has the same key and port as the old one, so only the object differs. A pass
  // that missed it would leave VLAN 20's bit at 0/2, which reads as Ethernet1 after the swap.
  const auto config = Mox::make<Bridging::VlanConfig>(vlanId(20));
  config->intfIs(intf("Ethernet2"), true);
  db.bridgingConfig.vlanConfigAdd(vlanId(20), config);
  settle();

  swapEthernet1And2();
  EXPECT_EQ(agent().agentSm()->portMapVersionNumberHandled(), db.kelpStatus.portMapVersionNumber());
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  EXPECT_THAT(chips().members(20), ElementsAre("Ethernet2"));
}

TEST_F(PortMap, MachineThatHearsOfAVersionBeforeTheOneItFollowsStops) {
  // Registering again puts a machine behind the others that watch the status.
  const auto reRegister = [this](auto& machine) {
    machine.kelpStatusIs(nullptr);
    machine.kelpStatusIs(&db.kelpStatus);
  };
  const char* const cacheFirst =
      "the main client rebuilds the status cache before its readers hear of a version";
  const struct {
    const char* early;
    std::function<void()> reorder;
    const char* text;
  } cases[] = {
      {"the main client, before the writer", [&] { reRegister(*agent().topoSchanSm()); },
       "the writer retags the recirculation ports before the main client hears of a version"},
      {"the translation client",
       [&] {
         // Moving the main client and then the subinterface client to the back leaves just the
         // translation client ahead of the main one. The next case does the same with the two
         // readers exchanged.
         reRegister(*agent().agentSm());
         reRegister(*agent().subIntfSm());
       },
       cacheFirst},
      {"the subinterface client",
       [&] {
         reRegister(*agent().agentSm());
         reRegister(*agent().vlanMappingXactSm());
       },
       cacheFirst},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.early);
    // A fresh agent registers in the regular order, so one case's reordering doesn't carry over
    // into the next.
    restart();
    test.reorder();
    EXPECT_STOPS(swapEthernet1And2(), test.text);
  }
}

TEST_F(PortMap, VersionWhoseCacheRebuildRaisesIsTakenByAllClientsTogether) {
  addVlan(10, {trunk("Ethernet1")});
  setSubIntf(db, "Ethernet2.1", 300, 1006);
  db.vlanMappingStatus.vlanXlateStatusIs(intf("Ethernet1"))
      ->hwIngressVlanXlateIs(vlanId(200), Bridging::VlanIdOrNone(10));
  settle();

  const U16 faps = db.kelpStatus.maxFapsInSystem();
  // With this count the main client's rebuild raises. The two readers must then hold back as well,
  // or their bits would follow a numbering that the cache doesn't have.
  db.kelpStatus.maxFapsInSystemIs(3000);
  swapEthernet1And2();
  EXPECT_THAT(takeHandlerError(), testing::HasSubstr("FapId::value"));
  // The chips keep the old numbering, by which Ethernet2 now sits where Ethernet1 was.
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet2"));
  EXPECT_THAT(chips().ingress(200), ElementsAre("Ethernet2"));
  EXPECT_THAT(chips().ingress(300), ElementsAre("Ethernet1"));

  // The same version, once the map is right.
  db.kelpStatus.maxFapsInSystemIs(faps);
  // Taking validity away and giving it back offers the unchanged version number once more.
  db.kelpStatus.portMapValidIs(false);
  settle();
  db.kelpStatus.portMapValidIs(true);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  EXPECT_THAT(chips().ingress(200), ElementsAre("Ethernet1"));
  EXPECT_THAT(chips().ingress(300), ElementsAre("Ethernet2"));
  EXPECT_THAT(chips().egress(1006), ElementsAre("Ethernet2"));
}

TEST_F(PortMap, VersionWhoseRetaggingRaisesWaitsForTheWriter) {
  addVlan(10, {trunk("Ethernet1")});
  settle();

  // The writer is made to hold a record of a recirculation port on a FAP beyond what it
  // addresses, which the status doesn't list: withdrawing it raises.
  const Hardware::Kelp::FapId farFap(70);
  const Hardware::Kelp::RecircPort farPort{farFap, 0};
  const Hardware::Kelp::PortMap farPlace{farFap, 1};
  agent().topoSchanSm()->recircPortInfoIs(farPort, farPlace);
  // The writer hears of the version first, so its failure must keep the main client from taking
  // it.
  swapEthernet1And2();
  EXPECT_THAT(takeHandlerError(), testing::HasSubstr("FapId::value"));
  // The main client keeps the old numbering, by which Ethernet2 now sits where Ethernet1 was.
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet2"));

  // The same version, once the status lists the port where the writer has it.
  const Hardware::Kelp::SystemPhyPortId farSystemPort(900);
  db.kelpStatus.portMapIs(farSystemPort, farPlace);
  db.kelpStatus.recircPortIs(farPort, farSystemPort);
  db.kelpStatus.portMapValidIs(false);
  settle();
  db.kelpStatus.portMapValidIs(true);
  settle();
  // The record now agrees with the status, so the writer has nothing to withdraw and the version
  // goes through.
  EXPECT_THAT(takeHandlerError(), IsEmpty());
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
}

TEST_F(PortMap, RecirculationPortOnAFapBeyondTheSystemHoldsUpNoVersion) {
  const struct {
    const char* where;
    int fap;
  } places[] = {{"in the slot after the last", emptySlot + 1},
                {"beyond what the command channel addresses", 70}};
  addVlan(10, {trunk("Ethernet1")});
  settle();
  // Declared outside the loop so that each move goes to a new port: 11, 21 and 31 for the first
  // place, 41, 51 and 61 for the second. Staying put would pass even if the version were held up.
  int fapPort = 1;
  const auto moveEthernet1 = [&] {
    placePort("Ethernet1", 0, fapPort += 10);
    remap();
    EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1"));
  };
  for (const auto& place : places) {
    SCOPED_TRACE(place.where);
    const Hardware::Kelp::FapId fap(place.fap);
    const Hardware::Kelp::RecircPort recirc{fap, 0};
    const Hardware::Kelp::SystemPhyPortId sysPort(900);
    db.kelpStatus.fapTypeIs(fap, FapType::jericho);
    db.kelpStatus.portMapIs(sysPort, {fap, 1});
    db.kelpStatus.recircPortIs(recirc, sysPort);
    {
      // The inner scope ends the capture after the first move, the one that has to trace the
      // skipped port.
      const TraceCapture trace("TopoSchan", 2);
      moveEthernet1();
      EXPECT_THAT(trace.texts,
                  testing::Contains(testing::HasSubstr(
                      "because its fap " + std::to_string(place.fap) + " is beyond the system")));
    }

    // Nor a start, and it may go again.
    restart();
    moveEthernet1();
    db.kelpStatus.recircPortDel(recirc);
    moveEthernet1();
  }
}

TEST_F(PortMap, EachMachineTracesAVersionInItsOwnWords) {
  const struct {
    const char* facility;
    const char* entry;
    bool namesVersion;
    bool tracesEnd;
  } machines[] = {{"KelpTopoAgent", "handlePortMapVersion", false, true},
                  {"TopoSchan", "handlePortMapVersion", false, true},
                  {"KelpTopoSubIntfSm", "handlePortMapVersion", false, false},
                  {"VlanMappingSm", "handlePortMapVersion portMapVersionNumber: ", true, true}};
  settle();
  for (const auto& machine : machines) {
    SCOPED_TRACE(machine.facility);
    const TraceCapture trace(machine.facility, 8);
    raisePortMapVersion();
    settle();
    const std::string version = std::to_string(db.kelpStatus.portMapVersionNumber());
    const std::string entry = machine.entry + (machine.namesVersion ? version : "");
    const std::string end = "handlePortMapVersion() done handling version = " + version;
    // Gives the index of the first text that matches exactly, or the number of texts if there is
    // none. The assertion on the entry and the case without an end line both rely on that second
    // result.
    const auto at = [&](const std::string& text) {
      return std::find(trace.texts.begin(), trace.texts.end(), text) - trace.texts.begin();
    };
    ASSERT_LT(at(entry), std::ssize(trace.texts));
    if (machine.tracesEnd) {
      EXPECT_GT(at(end), at(entry));
    } else {
      EXPECT_EQ(at(end), std::ssize(trace.texts));
    }
  }
}

TEST_F(PortMap, PortsThatStayWhereTheyAreSeeNoWrite) {
  addVlan(10, {trunk("Ethernet3"), trunk("Ethernet4"), trunk("Port-Channel1")});
  joinLag("Ethernet4", "Port-Channel1");
  setMirrorKey("Ethernet1", true);
  setVirtualCable("Ethernet2", 400);
  settle();
  // Taken after settling, so the writes of the setup don't count. Ethernet8 carries none of the
  // configured state, so its move raises a version that has nothing to change on the chips.
  const U64 writes = chips().vlanWrites();

  placePort("Ethernet8", 1, 9);
  remap();
  EXPECT_EQ(chips().vlanWrites(), writes);
}

}  // namespace
}  // namespace Support
