// What a user types, and what comes back when it isn't what kelpsim or the agent takes.
#include "system/kelpsim/Kelpsim.h"

namespace Support {
namespace {

using testing::HasSubstr;

using CommandLine = Kelpsim;

// No switch is started, so these refusals come from the arguments alone. Only the surplus is
// named: `--verbose` without the words after it, but both `lag/input/config/cli` and `x` when a
// single path was due.
TEST_F(CommandLine, AWrongArgumentIsNamedInItsOrderAndHelpIsPointedTo) {
  const std::pair<Arguments, std::string> cases[] = {
      {{"cal", "agentSm", "doVerify"},
       "cal: no such command; there are run, apply, get, chips, command, call and blinklog; "
       "see kelpsim --help"},
      {{"--verbose", "get", "bridging/config"}, "not expected: --verbose; see kelpsim --help"},
      {{"get", "bridging/config", "lag/input/config/cli", "x"},
       "not expected: lag/input/config/cli x; see kelpsim get --help"},
      {{"call", "agentSm"}, "OPERATION is required; see kelpsim call --help"},
  };
  for (const auto& [arguments, reason] : cases) expectRefusal(arguments, "", reason);
}

TEST_F(CommandLine, ACommandThatTheAgentRefusesFailsAndItsWordsMayComeApart) {
  start(example("arad"));
  const std::pair<std::string, std::string> refused[] = {
      {"NoSuchCommand", "NoSuchCommand: Unsupported command"},
      {"ShowPlatformVlan,5000", "ShowPlatformVlan,5000: Invalid VLAN"},
      {"ShowPlatformSubIntf,Et1.x", "ShowPlatformSubIntf,Et1.x: Invalid interface name"},
  };
  // The agent's words must arrive on standard error behind the command as it was typed, with exit
  // status 1 and nothing on standard output.
  for (const auto& [command, reason] : refused) expectRefusal({"command", command}, "", reason);

  const std::string detail = ask({"command", "ShowPlatformVlan,10 detail"});
  // `ask` drops blanks and newlines, which is why the words run together here.
  EXPECT_THAT(detail, HasSubstr("PortsBitmapinVlan10:"));
  // The same command as two arguments must give the same reply as in one.
  EXPECT_EQ(ask({"command", "ShowPlatformVlan,10", "detail"}), detail);
  // Replies that are empty, or begin with a blank, are no refusals.
  EXPECT_EQ(ask({"command", "ShowPlatformVlan,4095"}), "");
  EXPECT_THAT(ask({"command", "ShowPlatformSubIntf"}), HasSubstr("SubIntfName"));

  // A measurement that is printed at once has taken no time, and its rates are 0.
  EXPECT_EQ(ask({"command", "ShowPlatformVlanPerfStats", "start"}), "");
  // Uses `kelpsim` rather than `ask`, because the blanks and newlines are part of what is
  // compared.
  EXPECT_THAT(kelpsim({"command", "ShowPlatformVlanPerfStats,print"}).out,
              HasSubstr("\tProcessed - 0.000000 per sec\n\tSchanCmds - 0.000000 per sec\n"));
}

TEST_F(CommandLine, ACallNamesWhatItCantTakeAndWhatThereIs) {
  start(example("arad"));
  // One string serves for both the refusal and the help text below, so the two must list the
  // reasons in the same words.
  const std::string reasons =
      "flushTypeUnknown, flushTypeFdbFlush, flushTypeHwUpdate or flushTypeNonGen2PlusPort";
  // A wrong value is quoted, but a wrong number of arguments is counted: `10` and `Et1` without a
  // reason give "not 2".
  const std::pair<Arguments, std::string> cases[] = {
      {{"agentSm", "processFlushRequest", "10", "", "flush"},
       "agentSm processFlushRequest: REASON takes " + reasons + ", not flush"},
      {{"agentSm", "processFlushRequest", "5000", "Et1", "flushTypeFdbFlush"},
       "VLAN takes 0 for all, or 1 to 4094, not 5000"},
      {{"agentSm", "processFlushRequest", "10", "Eth1", "flushTypeFdbFlush"},
       R"(INTERFACE takes an interface such as Ethernet1 or Po1, or "" for all, not Eth1)"},
      {{"agentSm", "processFlushRequest", "10", "Et1"}, "takes VLAN INTERFACE REASON, not 2"},
      {{"agentSm", "thresholdForFlushVlanIs", "70000"}, "THRESHOLD takes 0 to 65535, not 70000"},
      {{"agentSm", "doVerify", "1"}, "agentSm doVerify: takes no arguments, not 1"},
      {{"agentS", "doVerify"},
       "no such object; there are agentSm, vlanMappingXactSm and subIntfSm"},
      {{"subIntfSm", "processFlushRequest"}, "no such operation; subIntfSm has only doVerify"},
  };
  // Taken by copy, since `call` is put in front of the arguments and the table is const.
  for (auto [arguments, reason] : cases) {
    arguments.insert(arguments.begin(), "call");
    expectRefusal(arguments, "", reason);
  }
  // What the refusal lists, the agent takes.
  for (const char* reason :
       {"flushTypeUnknown", "flushTypeFdbFlush", "flushTypeHwUpdate", "flushTypeNonGen2PlusPort"}) {
    // The empty interface stands for all of them. `ask` fails the test unless the exit status is 0
    // and standard error is empty.
    ask({"call", "agentSm", "processFlushRequest", "10", "", reason});
  }
  // The help is read unstripped, so that its column of blanks can be matched.
  EXPECT_THAT(kelpsim({"call", "--help"}).out, HasSubstr("REASON     " + reasons));
}

}  // namespace
}  // namespace Support
