// Times the real agent on the simulated chips, with binary tracing on as it is by default. Each
// piece of work is timed until the agent is idle, and counts only if the chips then hold it.
//
// `Time` is the mean. `floors` is the median, as a multiple of the same switch's floor (Scale.h).
// With --small, a tiny switch stands in for the real ones, to show that everything runs.
#include <benchmark/benchmark.h>

#include <map>

#include "KelpsimSwitch.h"
#include "LocalSwitch.h"
#include "box/HugePages.h"

namespace Bench {
namespace {

constexpr int trunk = 2;

/// Times `work` once per iteration, after an untimed `prepare`.
template <class Prepare, class Work>
void measure(benchmark::State& state, const Scale& scale, const Prepare& prepare,
             const Work& work) {
  static std::map<std::string, Mox::Seconds> floors;
  if (!floors.contains(scale.name)) floors[scale.name] = measureFloor(scale);
  std::vector<Mox::Seconds> times;
  while (state.KeepRunning()) {
    prepare();
    times.push_back(timeOf(work));
    state.SetIterationTime(times.back());
  }
  state.counters["floors"] = median(times) / floors[scale.name];
}

void report(benchmark::State& state, LocalSwitch& box) {
  state.counters["slice_ms"] = box.longestSlice() * 1000;
}
void report(benchmark::State& state, KelpsimSwitch& box) {
  state.counters["peak_MB"] = box.peakMegabytes();
}

void floor(benchmark::State& state, const Scale& scale) {
  while (state.KeepRunning()) state.SetIterationTime(measureFloor(scale));
}

template <class Switch, int... topologies>
void allVlansEnter(benchmark::State& state, const Scale& scale) {
  std::unique_ptr<Switch> box;
  const auto renew = [&] {
    box.reset();
    box = std::make_unique<Switch>(scale, topologies...);
  };
  measure(state, scale, renew, [&] { box->addVlans(); });
  MOX_ASSERT(box->chipsHold(1, 1) && box->chipsHold(scale.vlans, scale.ports()));
  report(state, *box);
}

template <class Switch, int... topologies>
void trunkBlocks(benchmark::State& state, const Scale& scale) {
  Switch box(scale, topologies...);
  box.addVlans();
  measure(
      state, scale, [&] { box.blockedIs(trunk, false); }, [&] { box.blockedIs(trunk, true); });
  MOX_ASSERT(!box.chipsHold(scale.vlans, trunk) && box.chipsHold(scale.vlans, trunk + 1));
  report(state, box);
}

template <class Switch>
void restart(benchmark::State& state, const Scale& scale) {
  Switch box(scale);
  box.addVlans();
  // Only a switch in this process lets its chips' counters be read.
  const auto vlanWrites = [&]() -> U64 {
    if constexpr (requires { box.vlanWrites(); }) return box.vlanWrites();
    return 0;
  };
  const U64 writesBefore = vlanWrites();
  measure(
      state, scale, [] {}, [&] { box.restart(); });
  MOX_ASSERT(vlanWrites() == writesBefore && box.chipsHold(scale.vlans, trunk));
  report(state, box);
}

template <class Switch>
void portJoins(benchmark::State& state, const Scale& scale) {
  Switch box(scale);
  box.addVlans();
  measure(
      state, scale, [&] { box.memberIs(1, trunk, false); }, [&] { box.memberIs(1, trunk, true); });
  MOX_ASSERT(box.chipsHold(1, trunk));
}

/// The price of the client alone.
void emptyDocument(benchmark::State& state, const Scale& scale) {
  KelpsimSwitch box(scale);
  box.addVlans();
  measure(
      state, scale, [] {}, [&] { box.apply("{}"); });
}

void lagMemberFlaps(benchmark::State& state, const Scale& scale) {
  LocalSwitch box(scale);
  box.bundleFirstPorts();
  box.addVlans();
  measure(
      state, scale, [] {},
      [&] {
        box.lagMemberIs(trunk, false);
        MOX_ASSERT(!box.chipsHold(scale.vlans, trunk));
        box.lagMemberIs(trunk, true);
      });
  MOX_ASSERT(box.chipsHold(scale.vlans, trunk));
  report(state, box);
}

void mirrorDestinationComes(benchmark::State& state, const Scale& scale) {
  LocalSwitch box(scale);
  box.sparePort(trunk);
  box.addVlans();
  measure(
      state, scale, [&] { box.mirrorDestinationIs(trunk, false); },
      [&] { box.mirrorDestinationIs(trunk, true); });
  MOX_ASSERT(box.chipsHold(scale.vlans, trunk, Sim::Table::epniTx));
}

const struct {
  const char* name;
  void (*run)(benchmark::State&, const Scale&);
  int iterations;
} works[] = {
    {"floor", floor, 1},
    {"allVlansEnter", allVlansEnter<LocalSwitch>, 5},
    {"trunkBlocks", trunkBlocks<LocalSwitch>, 10},
    {"restart", restart<LocalSwitch>, 5},
    {"portJoins", portJoins<LocalSwitch>, 100},
    {"64topologies/allVlansEnter", allVlansEnter<LocalSwitch, 64>, 3},
    {"64topologies/trunkBlocks", trunkBlocks<LocalSwitch, 64>, 5},
    {"lagMemberFlaps", lagMemberFlaps, 5},
    {"mirrorDestinationComes", mirrorDestinationComes, 10},
    {"kelpsim/emptyDocument", emptyDocument, 30},
    {"kelpsim/allVlansEnter", allVlansEnter<KelpsimSwitch>, 5},
    {"kelpsim/trunkBlocks", trunkBlocks<KelpsimSwitch>, 10},
    {"kelpsim/restart", restart<KelpsimSwitch>, 5},
    {"kelpsim/portJoins", portJoins<KelpsimSwitch>, 30},
};

}  // namespace
}  // namespace Bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const bool small = argc == 2 && argv[1] == std::string_view("--small");
  if (!small && benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  Sim::preferHugePages();  // As `kelpsim run` does.
  using Scales = std::vector<Bench::Scale>;
  const Scales scales =
      small ? Scales{{"small", 1, 64}} : Scales{{"box", 2, 4094}, {"full", 9, 4094}};
  for (const auto& work : Bench::works) {
    for (const Bench::Scale& scale : scales) {
      benchmark::RegisterBenchmark(Mox::join({work.name, "/", scale.name}).c_str(), work.run, scale)
          ->Iterations(small ? 1 : work.iterations)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
