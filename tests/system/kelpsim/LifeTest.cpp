// A switch's folder, its control socket, and how it starts and ends.
#include <sys/socket.h>
#include <sys/un.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <thread>

#include "mox/EventLoop.h"
#include "system/kelpsim/Kelpsim.h"
#include "types/RegionMarks.h"

namespace Support {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using testing::HasSubstr;

// Adds to the fixture a bare client for the control socket, which can send bytes that the kelpsim
// commands never would, and a probe that tells from the kernel's counters whether the switch
// sleeps. Both need a switch that has been started.
class Life : public Kelpsim {
 protected:
  // The client is returned so that a caller can hold its connection open while the test goes on. A
  // failure to connect is recorded but doesn't end the test, as an ASSERT can't be used in a
  // function that returns a value.
  Mox::Ptr<Mox::FileDescriptor> connectAndSend(const std::string& bytes) const {
    auto client = Mox::make<Mox::FileDescriptor>(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // The path starts out all zero and the copy leaves out its last byte, so the address ends in a
    // zero whatever the folder's length; a longer path is cut.
    sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
    (folder + "/control.sock").copy(address.sun_path, sizeof address.sun_path - 1);
    EXPECT_EQ(connect(client->descriptor(), reinterpret_cast<sockaddr*>(&address), sizeof address),
              0);
    // Without MSG_NOSIGNAL, a switch that has already closed the connection would end the test
    // process with SIGPIPE. How much was sent doesn't matter here.
    send(client->descriptor(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    return client;
  }

  /// Whether the switch goes for a while without running at all.
  bool fallsAsleep() const {
    // Gives the counts of context switches, or nothing if the process isn't asleep at that moment.
    // A process that wakes and sleeps again between two looks has a higher count, so equal texts
    // mean that it hasn't run.
    const auto activity = [&] {
      const std::string status = contentsOf(Mox::join({"/proc/", running->id(), "/status"}));
      const bool sleeping = status.find("(sleeping)") != status.npos;
      return sleeping ? status.substr(status.find("voluntary_ctxt_switches")) : "";
    };
    // Twenty looks of 300 ms each give a busy switch about six seconds to settle.
    for (int attempt = 0; attempt < 20; ++attempt) {
      const std::string before = activity();
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      // Two looks at a running process would both be empty, and so equal; that must not pass for
      // sleep.
      if (!before.empty() && activity() == before) return true;
    }
    return false;
  }
};

TEST_F(Life, ChipsOutliveAKilledSwitchAndTheNextOneFlushesWhatLeftMeanwhile) {
  folder += std::string(120, 'x');  // Too long for the address of a socket.
  start(example("arad"));
  // The trace's name holds the process id, so it is noted while this run is the current one.
  const std::string trace = Mox::join({"KelpTopo-", running->id(), ".blg"});
  // SIGKILL can't be handled, so what the next run finds is only what had been written by then.
  running->stop(SIGKILL);
  expectRefusal({"chips"}, "",
                folder + ": no switch is running; start one with kelpsim run FILE, or name the " +
                    "folder of one with --dir");
  // No switch runs here: the trace is read from its file, by a bare name that is looked up in the
  // folder.
  EXPECT_THAT(ask({"blinklog", trace}), HasSubstr("Ethernet3"));
  expectRefusal(
      {"blinklog", "./KelpTopo.blg"}, "",
      "./KelpTopo.blg: no such file here or in " + folder + ", which holds " + trace + "\n");

  // The second document changes the first: the null takes Et2 out of VLAN 20 between the two runs.
  start(example("arad") +
        R"({"bridging/config": {"vlanConfig": {"20": {"intf": {"Et2": null}}}}})");
  EXPECT_THAT(ask({"chips"}), HasSubstr(R"("ihpVlan":{"10":[1,3],"20":[3]})"));
  // Ethernet2 left while no switch was running, and its flush is reported all the same. The match
  // stops before the time, which differs from run to run.
  EXPECT_THAT(ask({"get", "hardware/kelp/mact/hostFlushReport"}),
              HasSubstr(R"({"vlan":20,"intf":"Ethernet2","time":)"));
  // A status of -2 would mean that SIGINT itself had ended the process.
  EXPECT_EQ(running->stop(SIGINT).status, 0);
}

// The run's own trace is one of the four. The others by age are KelpTopo-3.blg.old (1 minute),
// KelpTopo-5.blg (5) and KelpTopo-4.blg (6), so runs 3, 2 and 1, at 7 to 9 minutes, go.
TEST_F(Life, ARunKeepsTheNewestFourTraceFiles) {
  fs::create_directories(folder);
  const auto now = fs::file_time_type::clock::now();
  const auto leave = [&](const std::string& name, int minutesAgo) {
    // The temporary stream is closed at the end of this statement. If it were still open, its late
    // write would undo the age that is set next.
    std::ofstream(folder + "/" + name) << "trace";
    fs::last_write_time(folder + "/" + name, now - std::chrono::minutes(minutesAgo));
  };
  for (int run = 1; run <= 5; ++run) leave(Mox::join({"KelpTopo-", run, ".blg"}), 10 - run);
  leave("KelpTopo-3.blg.old", 1);
  // These are the oldest of all, so they would be the first to go if their names counted as
  // traces.
  for (const char* other : {"KelpTopo.blg", "KelpTopo-x.blg", "KelpTopo-9.blg.txt"}) {
    leave(other, 60);
  }

  const auto files = [&] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename().string().starts_with("KelpTopo")) {
        names.insert(entry.path().filename());
      }
    }
    return names;
  };

  start(example("arad"));
  const std::string own = Mox::join({"KelpTopo-", running->id(), ".blg"});
  const std::set<std::string> kept{
      "KelpTopo-4.blg", "KelpTopo-5.blg", "KelpTopo-3.blg.old", own,
      "KelpTopo.blg",   "KelpTopo-x.blg", "KelpTopo-9.blg.txt", "KelpTopo.fresco"};
  EXPECT_EQ(files(), kept);
  EXPECT_THAT(ask({"blinklog", own}), HasSubstr("Ethernet3"));

  // A run that is refused deletes none, and makes none.
  running->stop(SIGTERM);
  running.reset();
  expectRefusal({"run", "-"}, example("jericho"), "another box");
  EXPECT_EQ(files(), kept);
  // Opened for reading and writing, the file isn't cut to nothing: only its first bytes change,
  // and the refusal is for its content, not its size.
  std::fstream(folder + "/KelpTopo.fresco", std::ios::in | std::ios::out) << "damage";
  expectRefusal({"run", "-"}, example("arad"), "is damaged");
  EXPECT_EQ(files(), kept);
}

// Each bad option follows a good one, so it isn't enough to check the first. The last case, 10, is
// just past the highest level.
TEST_F(Life, AnUnknownTraceFacilityIsRefused) {
  const auto run = [&](const std::string& trace) {
    return Arguments{"run", "--dir", folder, "--trace", "TopoSchan=2", "--trace", trace, "-"};
  };
  for (const auto& [trace, reason] : std::initializer_list<std::pair<const char*, const char*>>{
           {"TopoSchn=3", "--trace TopoSchn=3: no such facility; there are KelpTopoAgent, "},
           {"KelpTopoAgent", "--trace KelpTopoAgent: expected FACILITY=LEVEL"},
           {"KelpTopoAgent=10", "--trace KelpTopoAgent=10: a trace level is 0 to 9\n"}}) {
    const Outcome outcome = Process(run(trace), example("arad")).wait();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_THAT(outcome.err, HasSubstr(reason));
    // The first line break is also the last character, so the message is a single line.
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
  }
  Process traced(run("KelpTopoAgent=1"), example("arad"));
  // Stopping it sooner could end the run before the agent has traced anything.
  EXPECT_TRUE(traced.awaitOutput("ready\n"));
  EXPECT_THAT(traced.stop(SIGTERM).err, HasSubstr("KelpTopoAgent 1 "));
}

TEST_F(Life, AFolderThatIsUnfitIsRefused) {
  start(example("arad"));
  const fs::perms others = fs::perms::group_all | fs::perms::others_all;
  EXPECT_EQ(fs::status(folder).permissions() & others, fs::perms::none);
  EXPECT_EQ(fs::status(folder + "/control.sock").permissions() & others, fs::perms::none);
  expectRefusal(
      {"run", "-"}, example("arad"),
      folder + ": is in use by a running switch; stop it, or name another folder with --dir");
  // The refused second run must leave the first one's socket in working order.
  ask({"chips"});
  running->stop(SIGTERM);

  // The chips of another box, or chips cut short, are the user's to throw away.
  const std::string advice =
      "; delete " + folder + " for a new box, or name another folder with --dir";
  expectRefusal({"run", "-"}, example("jericho"),
                folder + "/chips: is cut short or holds the chips of another box (333952 bytes, " +
                    "not 1933440)" + advice);
  // An empty file isn't taken for that of a new box, even with the box that made it.
  fs::resize_file(folder + "/chips", 0);
  expectRefusal({"run", "-"}, example("arad"), folder + "/chips: is cut short" + advice);
  // The chips are still cut short, but the one line of the refusal is about access, so that is
  // checked first.
  fs::permissions(folder, fs::perms::all);
  expectRefusal({"run", "-"}, example("arad"), "other users can write");
}

TEST_F(Life, ARegionAtWhichTheAgentWouldStopIsRefusedAndLeftAsItIs) {
  start(example("arad"));
  running->stop(SIGTERM);
  running.reset();
  const std::string region = folder + "/KelpTopo.fresco";
  const std::string written = contentsOf(region);
  // Each damage is done to a fresh copy of what the first run wrote, so the cases don't add up.
  // The bytes are returned to compare with the file after the refusal.
  const auto damaged = [&](const std::function<void(std::string&)>& damage) {
    std::string bytes = written;
    damage(bytes);
    std::ofstream(region, std::ios::binary | std::ios::trunc) << bytes;
    return bytes;
  };
  // The offset is the seed, so each run of the test writes the same bytes.
  const auto overwrite = [](size_t offset, size_t length) {
    return [=](std::string& bytes) {
      std::mt19937 random(offset);
      for (size_t i = offset; i < offset + length; ++i) bytes[i] = static_cast<char>(random());
    };
  };
  // The writer's block is the last that opens with that magic number.
  const U32 magic = Hardware::KelpTopo::MAGIC1;
  const size_t writerBlock = written.rfind(std::string(reinterpret_cast<const char*>(&magic), 4));
  // At 0 the match would be the header at the start of the file, which the case before already
  // damages.
  ASSERT_GT(writerBlock, 0U);

  const std::string advice =
      "; delete " + folder + " for a new box, or name another folder with --dir";
  const std::pair<std::function<void(std::string&)>, std::string> cases[] = {
      {[](std::string& bytes) { bytes.resize(1000); }, ": has 1000 bytes, not 1048576"},
      {overwrite(0, 4096),
       ": is damaged or of another box "
       "(kelpTopoShadowHdr.magic == 0 || kelpTopoShadowHdr.magic == MAGIC1)"},
      {overwrite(writerBlock, 4),
       ": is damaged or of another box (hwShadowHdr.magic1 == 0 || hwShadowHdr.magic1 == MAGIC1)"},
  };
  // Nor is a chips' file made where there is none.
  const std::string chips = folder + "/chips";
  fs::rename(chips, chips + ".kept");
  for (const auto& [damage, reason] : cases) {
    const std::string bytes = damaged(damage);
    expectRefusal({"run", "-"}, example("arad"), region + reason + advice);
    EXPECT_EQ(contentsOf(region), bytes) << reason;
    EXPECT_FALSE(fs::exists(chips)) << reason;
  }
  // With the bytes and the chips put back, the same folder starts again: the refusals have spoilt
  // nothing.
  damaged([](std::string&) {});
  fs::rename(chips + ".kept", chips);
  start(example("arad"));
}

TEST_F(Life, NoClientCrashesItHangsItOrKeepsItAwake) {
  start(example("jericho"));
  // The s suffix keeps the zero bytes, at which a plain literal would end.
  for (const std::string& bytes :
       {""s, "GET / HTTP/1.0\r\n\r\n"s, "kelpsim1\xff\xff\xff\xff"s, "kelpsim1\4\0\0\0\xff\0\0\0"s,
        "kelpsim1\7\0\0\0\3\0\0\0get"s, "kelpsim1\11\0\0\0\5\0\0\0chips"s}) {
    connectAndSend(bytes);
  }
  // These send the beginning of a request and no more, and stay to the end of the test, so all
  // that follows must be answered despite them.
  std::vector<Mox::Ptr<Mox::FileDescriptor>> stalled;
  while (stalled.size() < 300) stalled.push_back(connectAndSend("kelp"));

  expectRefusal({"get", "../x"}, "", "../x: no such path");
  expectRefusal({"chips", "0"}, "", "0: a VLAN is 1 to 4094");
  expectRefusal({"call", "agentSm", "explode"}, "", "no such operation");
  expectRefusal({"call", "agentSm", "processFlushRequest", "0", "", "flushTypeFdbFlush"}, "",
                "needs a VLAN or an interface");
  ask({"call", "agentSm", "processFlushRequest", "0", "Et1", "flushTypeFdbFlush"});
  // The text comes back as it was sent, so it hasn't served as a format.
  expectRefusal({"command", "%s%n"}, "", "%s%n: Unsupported command");
  // The stalled clients are still there, and waiting for them must not take any running.
  EXPECT_TRUE(fallsAsleep());
}

// The switch starts and takes commands while its agent waits; those that need the agent say what
// is missing.
TEST_F(Life, ItIsReadyWhileItWaitsForAValidPortMap) {
  start(example("arad") + R"({"hardware/kelp/system/status/kelp": {"portMapValid": false}})");
  const std::string waiting =
      ": the agent has not started, as it waits for portMapValid true in "
      "hardware/kelp/system/status/kelp; set it with kelpsim apply";
  expectRefusal({"command", "ShowPlatformVlan"}, "", "ShowPlatformVlan" + waiting);
  expectRefusal({"call", "agentSm", "doVerify"}, "", "agentSm doVerify" + waiting);
  apply(example("arad"));
  // It follows the apply directly, so the agent must have started by the time that apply returns.
  ask({"call", "agentSm", "doVerify"});
  EXPECT_THAT(ask({"command", "ShowPlatformVlan,20"}), HasSubstr("Ethernet2"));
}

}  // namespace
}  // namespace Support
