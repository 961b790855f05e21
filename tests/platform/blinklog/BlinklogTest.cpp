/*
 * Writes binary trace messages to a file in a temporary folder and reads them back as text, after
 * a crash, after an overflow and from a damaged file. The fixture opens the log before a test and
 * closes it afterwards; a test that closes it earlier does so to restart it or to change the file.
 */
#include <filesystem>

#include "blinklog/Blinklog.h"
#include "blinklog/Reader.h"
#include "bridging/VlanId.h"
#include "support/Checks.h"

namespace Blinklog {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct BinaryTrace : testing::Test {
  BinaryTrace() {
    // Cleared first, so that a setting in the caller's environment cannot play a part in where the
    // file goes.
    unsetenv("BLINKLOGDIR");
    defaultDirectoryIs(folder.path());
    start();
  }
  ~BinaryTrace() override { close(); }

  static void start() { initialize("test.blg", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}); }

  std::vector<std::string> texts(const char* suffix = "") const {
    std::vector<std::string> texts;
    for (const Message& message : readTraceFile(path + suffix)) texts.push_back(message.text);
    return texts;
  }

  const Support::TempFolder folder;
  const std::string path = folder.path() + "/test.blg";
};

TEST_F(BinaryTrace, IsFormattedWhenReadAlsoAfterACrashAndARestart) {
  // EXPECT_DEATH runs this in a child process, so the abort ends the child while the parent goes
  // on to read what it logged.
  const auto crash = [] {
    BLINK_LOG(5, "vlan ", Bridging::VlanId(10), " on ", Fabra::IntfId("Et3/1"), " 0x",
              Mox::hex(255));
    BLINK_LOG(0, std::string("Mst0"), ": ", -1, " ", 0.5, " ", true);
    BLINK_LOG(3, std::string(30, 'a'), "|", std::string(30, 'b'));
    std::abort();
  };
  EXPECT_DEATH(crash(), "");
  // Restarting sets the earlier file aside under the suffix .old, which is where the child's
  // messages are then found.
  close();
  start();
  // Strings of 30 characters come back cut to 24, and `true` comes back as 1.
  EXPECT_THAT(texts(".old"), ElementsAre("vlan 10 on Ethernet3/1 0xff", "Mst0: -1 0.5 1",
                                         std::string(24, 'a') + "|" + std::string(24, 'b')));
}

TEST_F(BinaryTrace, BusyLevelOverwritesOnlyItsOwnOldestMessages) {
  BLINK_LOG(0, "started");
  for (int i = 1; i <= 100; ++i) BLINK_LOG(9, "detail ", i);
  const auto all = texts();
  // The 16 newest messages of level 9, 85 to 100, and the one of level 0, which the busy level
  // must not push out.
  ASSERT_EQ(all.size(), 17U);
  EXPECT_EQ(all[0], "started");
  EXPECT_EQ(all[1], "detail 85");
  EXPECT_EQ(all[16], "detail 100");
}

TEST_F(BinaryTrace, FileThatIsCutShortIsRefused) {
  close();
  std::filesystem::resize_file(path, std::filesystem::file_size(path) - 1);
  EXPECT_RAISES(texts(), Mox::Exception, HasSubstr("cut short"));
}

}  // namespace
}  // namespace Blinklog
