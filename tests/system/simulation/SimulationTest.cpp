// Plays random changes, stalls and crashes on the real agent, and holds it against a model.
//
//   SEEDS=1-4000 simulationTest       those seeds, each a run of its own (see Run.h)
//   SEEDS=17 simulationTest           that seed again, step for step
//   TRACE=8 SEEDS=17 simulationTest   with the agent's traces up to that level among the steps
//   SHARES=8 SEEDS=1-100 simulationTest   one of 8 runs that share the scratch space side by side
//
// A failing seed prints its steps and "Seed N failed: ...", and the seeds after it run all the
// same.
#include <sys/statvfs.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "mox/Operations.h"
#include "system/simulation/Run.h"

namespace Simulation {
namespace {

std::pair<U32, U32> chosenSeeds() {
  const char* const variable = std::getenv("SEEDS");
  const std::string_view range = variable ? variable : "1-20";
  const size_t dash = range.find('-');
  return {Mox::parseInteger(range.substr(0, dash)),
          Mox::parseInteger(dash == range.npos ? range : range.substr(dash + 1))};
}

/// The most that a seed's folder maps, with room to spare: a chassis of four slots maps 6.6 MiB.
constexpr U64 scratchBytesPerRun = U64{8} << 20;

/// A mapped file that finds its file system full ends the process with a bus error, seeds later.
void checkScratchSpace() {
  const char* const shares = std::getenv("SHARES");
  const U64 runs = shares ? Mox::parseInteger(shares) : 1;
  const std::string folder = std::filesystem::temp_directory_path();
  struct statvfs space {};
  ASSERT_EQ(statvfs(folder.c_str(), &space), 0) << folder << ": " << std::strerror(errno);
  const U64 free = U64{space.f_bavail} * space.f_frsize;
  ASSERT_GE(free, runs * scratchBytesPerRun)
      << "The scratch folder " << folder << " has " << (free >> 20) << " MiB free, but " << runs
      << " runs side by side need " << (runs * scratchBytesPerRun >> 20) << " MiB";
}

void traceIfAsked(Journal& journal) {
  const char* const level = std::getenv("TRACE");
  if (!level) return;
  for (const char* facility : {"KelpTopoAgent", "TopoSchan", "TopoCmdRing", "KelpTopoMetaInfo",
                               "VlanMappingSm", "KelpTopoSubIntfSm"}) {
    Mox::traceHandle(facility).levelIs(Mox::fromText<int>(level));
  }
  Mox::traceSinkIs([&](const Mox::TraceRecord& record) { journal.note("    ", record.text); });
}

TEST(Simulation, TheAgentAgreesWithTheModelWhateverHappens) {
  setenv("VERIFY", "1", /*overwrite=*/1);
  setenv("BLINKLOG_DISABLE", "1", /*overwrite=*/1);
  const auto [first, last] = chosenSeeds();
  ASSERT_LE(first, last);
  checkScratchSpace();
  if (HasFatalFailure()) return;

  Tally tally;
  U32 failed = 0;
  for (U64 seed = first; seed <= last; ++seed) {
    Journal journal(seed);
    traceIfAsked(journal);
    try {
      Simulation::Run(seed, journal, tally).play();
    } catch (const std::exception& failure) {
      ++failed;
      ADD_FAILURE() << journal.text() << "\nSeed " << seed << " failed: " << failure.what();
    }
  }
  Mox::traceSinkIs(nullptr);
  std::cout << "Seeds " << first << " to " << last << ", " << failed << " failed: " << tally.steps
            << " steps, " << tally.turns << " turns, " << tally.idleChecks << " idle checks ("
            << tally.idleChecksWithLagWaiting << " with a port-channel waiting for an id, "
            << tally.idleChecksWithMemberListedApart << " with a LAG member listed apart, "
            << tally.idleChecksWithPortHeldOut << " with a port held out, "
            << tally.startsWithPortHeldOut << " of them first after a start; "
            << tally.portsJoiningWhileOneIsHeldOut << " ports joined a VLAN that held one out, "
            << tally.portsLetBackIn << " were let back in), " << tally.publishedBlocksChecked
            << " published blocks checked with " << tally.publishedTagsChecked
            << " translated tags, " << tally.cleanStops << " clean stops, " << tally.crashes
            << " crashes (" << tally.crashesInStartUp << " in start-up, "
            << tally.crashesWithRingBusy << " with the ring busy, " << tally.crashesWithRingHeld
            << " with it held, " << tally.crashesWhileIdle << " with the chips at rest), "
            << tally.endsWithFlushesCondensed << " of them with flushes still condensed ("
            << tally.endsWithFlushesStalled << " with the flush driver stalled, "
            << tally.cleanStopsWithFlushesCondensed << " at a clean stop), up to "
            << tally.mostFlushesOutstanding << " flush requests outstanding; "
            << tally.lagIdsGivenUpAtStart << " LAG map ids given up at a start, "
            << tally.lagIdsReleasedWhileWaiting << " released while port-channels waited, "
            << tally.waitersWithoutMembers << " waiters left without members, "
            << tally.unmappedMembersLeft << " LAG members outside the port map left; "
            << tally.blockedPortsLeavingLags
            << " ports left a port-channel while their own state blocked them, "
            << tally.restartsBeforeLagStatus
            << " LAG statuses came after a restart that followed their LAG input, "
            << tally.rolePortsMoved << " ports with a role were moved by a port-map version\n";
}

}  // namespace
}  // namespace Simulation
