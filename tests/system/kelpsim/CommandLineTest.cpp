// What a user types, and what comes back when it isn't what kelpsim or the agent takes.
#include "system/kelpsim/Kelpsim.h"

namespace Support {
namespace {

using testing::HasSubstr;

using CommandLine = Kelpsim;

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
  for (const auto& [command, reason] : refused) expectRefusal({"command", command}, "", reason);

  const std::string detail = ask({"command", "ShowPlatformVlan,10 detail"});
  EXPECT_THAT(detail, HasSubstr("PortsBitmapinVlan10:"));
  EXPECT_EQ(ask({"command", "ShowPlatformVlan,10", "detail"}), detail);
  // Replies that are empty, or begin with a blank, are no refusals.
  EXPECT_EQ(ask({"command", "ShowPlatformVlan,4095"}), "");
  EXPECT_THAT(ask({"command", "ShowPlatformSubIntf"}), HasSubstr("SubIntfName"));

  // A measurement that is printed at once has taken no time, and its rates are 0.
  EXPECT_EQ(ask({"command", "ShowPlatformVlanPerfStats", "start"}), "");
  EXPECT_THAT(kelpsim({"command", "ShowPlatformVlanPerfStats,print"}).out,
              HasSubstr("\tProcessed - 0.000000 per sec\n\tSchanCmds - 0.000000 per sec\n"));
}

}  // namespace
}  // namespace Support
