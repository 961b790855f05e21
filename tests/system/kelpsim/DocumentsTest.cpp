/*
 * Gives JSON documents to kelpsim and checks what the chips hold, what `get` prints and how bad
 * input is refused. A test usually starts a switch from an example, changes it with `apply`, and
 * reads it back with `ask`, which strips blanks so that replies can be compared as compact text.
 * The small builders each make one whole document, and joining their results with `+` gives an
 * input of several documents. Refusal tests go through tables of an input and the words expected
 * for it.
 */
#include "system/kelpsim/Kelpsim.h"

namespace Support {
namespace {

using testing::HasSubstr;

const std::string systemStatus = "hardware/kelp/system/status/kelp";

std::string at(const std::string& path, const std::string& members) {
  return "{\"" + path + "\": {" + members + "}}";
}
// For example, `"20": null` becomes `{"bridging/config": {"vlanConfig": {"20": null}}}`.
std::string vlans(const std::string& entries) {
  return at("bridging/config", "\"vlanConfig\": {" + entries + "}");
}

class Documents : public Kelpsim {
 protected:
  /// All inputs as `get` prints them, put together as a document.
  std::string state() const {
    std::string document;
    for (const char* path :
         {systemStatus.c_str(), "bridging/config", "bridging/topology/config",
          "lag/input/config/cli", "interface/status/eth/intf", "interface/status/eth/lag",
          "hardware/kelp/vcable/vtStatus", "hardware/kelp/vlanmapping/status",
          "interface/config/subintf", "interface/status/subintf", "hardware/kelp/interrupt/fap"}) {
      // The first path opens the object and later ones follow a comma. The result can be given to
      // `start`, because the system status that describes the box is among the paths.
      document += Mox::join({document.empty() ? "{" : ",", "\"", path, "\":", ask({"get", path})});
    }
    return document + "}";
  }
};

TEST_F(Documents, EveryInputReachesTheChipsAndWhatGetPrintsMakesTheSameSwitch) {
  start(example("jericho"));
  // VLAN 10 has port 1 on FAP 0 and ports 0 and 1 on FAP 1, where port 1 is blocked in both STP
  // tables.
  EXPECT_EQ(ask({"chips", "10"}),
            R"({"0":{"ihpVlan":{"10":[1]},"egqVsi":{"10":[1]},"epniTx":{"10":[127]},)"
            R"("ihpStpBlocked":[],"epniStpBlocked":[]},)"
            R"("1":{"ihpVlan":{"10":[0,1]},"egqVsi":{"10":[0,1]},"epniTx":{"10":[0,1,2]},)"
            R"("ihpStpBlocked":[1],"epniStpBlocked":[1]}})");
  EXPECT_EQ(ask({"get", "hardware/kelp/topo/vlanFapConfig"}),
            R"({"vlanFapMask":{"10":[0,1],"100":[1],"101":[1],"102":[1]}})");
  EXPECT_THAT(ask({"get", "bridging/vlanxlate/status"}),
              HasSubstr(R"("hwIngressVlanXlate":{"200":10})"));
  // Both are taken before the second switch starts, because starting it ends the first.
  const std::string chips = ask({"chips"});
  const std::string printed = state();

  // The second switch gets its own folder. `start` replaces the process held in `running`, whose
  // destructor kills the first switch, so `TearDown` only sees the second.
  folder = home.path() + "/second";
  start(printed);
  EXPECT_EQ(ask({"chips"}), chips);
  // Printing the copy must give the same text again, so nothing is lost or added on the way
  // through a document.
  EXPECT_EQ(state(), printed);
}

TEST_F(Documents, AreMergedOneAfterAnother) {
  start(example("arad"));
  // Entries act in order: 30 to 32 are created and 31 is deleted again. The second document takes
  // Et3 out of VLAN 10, puts Et1 in, and empties VLAN 32 without deleting it.
  apply(vlans(R"("20": null, "30-32": {"intf": {"Et1": true, "Et2": true}}, "31": null)") +
        vlans(R"("10": {"intf": {"Et3": null, "Et1": true}}, "32": {"intf": null})"));
  EXPECT_EQ(ask({"get", "bridging/config"}),
            R"({"vlanConfig":{"10":{"intf":{"Ethernet1":true}},)"
            R"("30":{"intf":{"Ethernet1":true,"Ethernet2":true}},"32":{"intf":{}}},)"
            R"("switchIntfConfig":{}})");
  // VLAN 32 still exists in the configuration, but has no members and so doesn't appear in the
  // table.
  EXPECT_THAT(ask({"chips"}), HasSubstr(R"("ihpVlan":{"10":[1],"30":[1,2]})"));

  // Half-way through, this would have one name on two ports; and the version stands first.
  apply(at(systemStatus, R"("portMapVersionNumber": 2,
                            "portMap": {"1": {"intfName": "Et3"}, "3": {"intfName": "Et1"}})"));
  // Et1 and Et3 have changed places while Et2 stays on port 2. VLAN 10, with Et1, moves from 1 to
  // 3, and VLAN 30, with Et1 and Et2, from 1 and 2 to 2 and 3.
  EXPECT_THAT(ask({"chips"}), HasSubstr(R"("ihpVlan":{"10":[3],"30":[2,3]})"));
}

TEST_F(Documents, AnUnchangedValueNotifiesNobody) {
  start(example("jericho"));
  const std::string counters = ask({"command", "ShowPlatformVlanMiscStats"});
  // The same document again: each value equals the one already there, so the agent's counters must
  // stand still.
  apply(example("jericho"));
  EXPECT_EQ(ask({"command", "ShowPlatformVlanMiscStats"}), counters);
}

TEST_F(Documents, AMemberIdOf64IsNoneAndLeavesThePortBlocked) {
  start(example("jericho"));
  // Sets one port's id per document. As documents are merged, the id given to the other port
  // stays.
  const auto memberOfPo1 = [&](const char* port, const char* id) {
    apply(at(systemStatus,
             Mox::join({R"("lagStatus": {"Po1": {"memberId": {")", port, "\": ", id, "}}}"})));
  };
  // Po1's ports are 0 (Et3) and 1 (Et4) on FAP 1, which the chips print last.
  const auto blockedOnFap1 = [&] {
    const std::string chips = ask({"chips", "10"});
    // `rfind` finds the last FAP's table, and the rest of the text takes in the epni table and the
    // closing braces, hence the `}}` in the expected strings.
    return chips.substr(chips.rfind("\"ihpStpBlocked\""));
  };
  memberOfPo1("Et3", "64");
  memberOfPo1("Et4", "1");
  EXPECT_THAT(ask({"get", systemStatus}),
              HasSubstr(R"("memberId":{"Ethernet3":64,"Ethernet4":1})"));
  // Et3 with id 64 is blocked at port 0, while Et4 with id 1 is not.
  EXPECT_EQ(blockedOnFap1(), R"("ihpStpBlocked":[0],"epniStpBlocked":[0]}})");
  // A real id is enough to unblock Et3; nothing else changes.
  memberOfPo1("Et3", "2");
  EXPECT_EQ(blockedOnFap1(), R"("ihpStpBlocked":[],"epniStpBlocked":[]}})");
}

TEST_F(Documents, ABadOneIsRefusedWithItsPlaceAndChangesNothing) {
  // Makes 8999 members. Given to the range 1-4094, they would come to 4094 * 8999 = 36,841,906
  // entries from a fairly small document, so the limit has to count ranges as expanded.
  std::string manyMembers;
  for (int i = 1; i < 9000; ++i) {
    const char* const comma = i == 1 ? "" : ",";
    manyMembers += Mox::join({comma, "\"Et", i, "\": true"});
  }
  // Several cases put a valid deletion of VLAN 10 before the error, in the same document or an
  // earlier one, so applying as far as the error would show. The escaped newline in the unknown
  // path must come back as `?`, which keeps the refusal on one line. Where a reason ends in a
  // newline, it must also be the end of the message.
  const std::pair<std::string, std::string> cases[] = {
      {"", "standard input: holds no document"},
      {"{\n\"bridging/config\": {", "line 2: unexpected end of input"},
      {std::string(100000, '['), "nested too deeply"},
      {"[1]", "a document is an object"},
      {at("a\\n%s", ""), "a?%s: no such path"},
      {at("bridging/vlanxlate/status", ""), "can only be read"},
      {vlans(R"("10": null, "5000": {})"),
       "standard input: bridging/config: vlanConfig: 5000: a VLAN is 1 to 4094\n"},
      {vlans(R"("10": null)") + vlans(R"("9-8": {})"),
       "document 2: bridging/config: vlanConfig: 9-8"},
      {vlans(R"("10": {"intfs": {}})"), "10: intfs: no such field"},
      {vlans(R"("10": {"intf": {"Et1": 1}})"), "Et1: expected true or false"},
      {vlans(R"("10": {"intf": {"Eth1": true}})"), "invalid interface name: Eth1"},
      {vlans(R"("1-4094": {"intf": {)" + manyMembers + "}}"), "too many entries"},
      {at("lag/input/config/cli", R"("phyIntf": {"Et1": {"lag": "Et2"}})"), "not a port-channel"},
      {at("hardware/kelp/vcable/vtStatus", R"("defaultEve": {"Et1": 4095})"),
       "defaultEve: Et1: 4095: a VLAN is 1 to 4094\n"},
      {at(systemStatus, R"("portMap": {"2": {"fapPortId": 1}})"), "FAP port 0/1 is also port 1"},
      {at(systemStatus, R"("portMap": {"9": {"intfName": "Et1"}})"), "Ethernet1 is also port 1"},
      {at(systemStatus, R"("portMap": {"200": null})"), "port 200 is not on FAP 0"},
      {at(systemStatus, R"("lagStatus": {"Po1": {"memberId": {"Et3": 65}}})"),
       "memberId: Et3: 65: a LAG member id is 0 to 63, or 64 for none\n"},
      {at(systemStatus, R"("fap": {"1": {"name": "Other"}})"), "fap: describes the box"},
  };
  start(example("jericho"));
  const std::string before = state();
  for (const auto& [document, reason] : cases) expectRefusal({"apply", "-"}, document, reason);
  // One comparison after all the cases is enough, as a change left by any of them would still
  // show, unless a later one undid it.
  EXPECT_EQ(state(), before);
}

TEST_F(Documents, ANumberOutOfRangeIsRefusedInTheWordsOfItsKind) {
  const std::string xlate = "hardware/kelp/vlanmapping/status";
  // Zero depends on the place: as the key of a translation it is refused, while a VLAN that is a
  // value may be 0 for none. A range is refused as a whole if one end is outside, as with
  // 4090-4095.
  const std::pair<std::string, std::string> cases[] = {
      {vlans(R"("4090-4095": {})"), "vlanConfig: 4090-4095: a VLAN is 1 to 4094\n"},
      {at("bridging/config", R"("switchIntfConfig": {"Et2.300": {"vlan": 4095}})"),
       "vlan: 4095: a VLAN is 1 to 4094, or 0 for none\n"},
      {at(xlate, R"("vlanXlateStatus": {"Et1": {"hwIngressVlanXlate": {"0": 10}}})"),
       "hwIngressVlanXlate: 0: a VLAN is 1 to 4094\n"},
      {at(xlate, R"("vlanXlateStatus": {"Et1": {"hwEgressVlanXlate": {"10": 5000}}})"),
       "hwEgressVlanXlate: 10: 5000: a VLAN is 1 to 4094, or 0 for none\n"},
      {at(systemStatus, R"("portMap": {"4096": {"fapId": 0, "fapPortId": 9}})"),
       "portMap: 4096: a system port is 0 to 4095\n"},
      {at(systemStatus, R"("portMap": {"1": {"fapId": 64}})"), "fapId: 64: a FAP is 0 to 63\n"},
      {at(systemStatus, R"("portMap": {"1": {"fapPortId": 256}})"),
       "fapPortId: 256: a FAP port is 0 to 255\n"},
      {at(systemStatus, R"("recircPort": {"0/0": -1})"), "0/0: -1: a system port is 0 to 4095\n"},
      {at(systemStatus, R"("maxFapsInSystem": 65)"), "65: the number of FAPs is 1 to 64\n"},
      {at("hardware/kelp/interrupt/fap", R"("interrupt": {"Fap0": {"10458": -1}})"),
       "10458: -1: a count is 0 to 4294967295\n"},
  };
  start(example("jericho"));
  for (const auto& [document, reason] : cases) expectRefusal({"apply", "-"}, document, reason);
  // A VLAN on the command line is refused in the same words, but without the name of a document in
  // front.
  EXPECT_EQ(kelpsim({"chips", "5000"}).err, "5000: a VLAN is 1 to 4094\n");
}

TEST_F(Documents, APathThatIsntThereIsAnsweredWithThoseBelowItOrWithAll) {
  start(example("arad"));
  // `bridging` has paths below it, so just those are listed; `bridging/x` has none, so all paths
  // are. It stands here twice to check both the beginning and the end of that long list.
  const std::pair<std::string, std::string> cases[] = {
      {"bridging",
       "bridging: no such path; under it are bridging/config, bridging/topology/config, "
       "bridging/topology/inst/KelpTopo and bridging/vlanxlate/status"},
      {"bridging/topology/inst/",
       "bridging/topology/inst/: no such path; under it is bridging/topology/inst/KelpTopo"},
      {"bridging/x",
       "bridging/x: no such path; there are bridging/config, bridging/topology/config"},
      {"bridging/x", ", interface/status/subintf and lag/input/config/cli\n"},
  };
  for (const auto& [path, reason] : cases) expectRefusal({"get", path}, "", reason);
  // A document is shown only the paths that it may hold.
  expectRefusal({"apply", "-"}, at("bridging", ""),
                "standard input: bridging: no such path; under it are bridging/config and "
                "bridging/topology/config\n");
}

TEST_F(Documents, TakeMorePortChannelsWithMembersThanTheBoxHasIds) {
  // These take all 32 ids of the box; a member counts whether it is mapped or not.
  std::string members;
  // Et2 to Et33 go into Po2 to Po33, one each, which makes 32 port-channels.
  for (int i = 2; i <= 33; ++i) {
    members += Mox::join({i == 2 ? "" : ",", "\"Et", i, "\": {\"lag\": \"Po", i, "\"}"});
  }
  // Four documents in one input. Po40 is already a forwarding member of VLAN 30, but has no port
  // yet.
  start(example("arad") + at("lag/input/config/cli", R"("phyIntf": {)" + members + "}") +
        vlans(R"("30": {"intf": {"Po40": true}})") +
        at("bridging/topology/config",
           R"("topoConfig": {"Mst0": {"topoPortConfig": {"Po40": {"state": "forwarding"}}}})"));
  // Et2 now belongs to Po2, so it no longer stands in VLAN 20 by itself.
  EXPECT_THAT(ask({"chips", "20"}), HasSubstr(R"("ihpVlan":{})"));

  // One more waits for an id, and takes the first that is given up.
  apply(at("lag/input/config/cli", R"("phyIntf": {"Et1": {"lag": "Po40"}})"));
  // Et1 leaves VLAN 10 as soon as it joins Po40, though Po40 has no id yet and so can't bring it
  // into VLAN 30.
  EXPECT_THAT(ask({"chips", "10"}), HasSubstr(R"("ihpVlan":{})"));
  EXPECT_THAT(ask({"chips", "30"}), HasSubstr(R"("ihpVlan":{})"));
  // Ends Po2's only membership, which frees its id. Et2 returns to VLAN 20, and Po40 takes the id
  // and brings Et1 into VLAN 30.
  apply(at("lag/input/config/cli", R"("phyIntf": {"Et2": null})"));
  EXPECT_THAT(ask({"chips", "20"}), HasSubstr(R"("ihpVlan":{"20":[2]})"));
  EXPECT_THAT(ask({"chips", "30"}), HasSubstr(R"("ihpVlan":{"30":[1]})"));
}

TEST_F(Documents, RunNeedsABoxThatCanExist) {
  // Describes a fixed system for one FAP, so that a case differs only in its oldest type and its
  // chips.
  const auto box = [](const char* oldest, const char* faps) {
    return at(systemStatus,
              Mox::join({R"("fixedSystem": true, "maxFapsInSystem": 1,)",
                         R"("oldestFapInSystem": ")", oldest, R"(", "fap": )", faps}));
  };
  // With maxFapsInSystem at 1, FAP 0 is the only one allowed, so FAP 1 is already beyond it.
  const std::pair<std::string, std::string> cases[] = {
      {example("block-trunk"),
       "standard input: is a change rather than a switch, as it doesn't describe the box "
       "(fixedSystem, oldestFapInSystem, maxFapsInSystem, fap); give it to a running switch with "
       "kelpsim apply"},
      {at(systemStatus, R"("maxFapsInSystem": 1)"), systemStatus + ": fixedSystem: is needed"},
      {box("arad", "null"), "fap: is needed"},
      {box("petra", "{}"), "a fixed system is built on arad or jericho"},
      {box("arad", R"({"0": {"name": "F", "type": "jericho"}})"), "arad system has no jericho"},
      {box("arad", R"({"1": {"name": "F", "type": "arad"}})"), "beyond maxFapsInSystem"},
  };
  // `run` has to end by itself here. A box that was accepted would keep running, and the wait
  // would fail after its time limit.
  for (const auto& [document, reason] : cases) expectRefusal({"run", "-"}, document, reason);
}

}  // namespace
}  // namespace Support
