#include "system/simulation/Swarm.h"

namespace Simulation {

namespace {

/// Only port-channels that take up the LAG map ids make others wait for one.
Leaning chooseLeaning(Random& random, const Scene& scene) {
  using enum Leaning;
  if (!scene.idTakers.empty() && random.oneIn(2)) return lagsWaitingForIds;
  return random.pick(
      {none, none, none, none, lagsUnderSpanningTree, lagsAcrossRestarts, rolesUnderPortMaps});
}

}  // namespace

Swarm::Swarm(Random& random, const Scene& scene)
    : random_(random),
      leaning_(chooseLeaning(random, scene)),
      // A restart must come between two inputs, and the agent often hardly runs in between.
      stepsPerFault_(leaning_ == Leaning::lagsAcrossRestarts ? 2 : random.pick({2U, 4U, 4U, 8U})) {}

U32 Swarm::weight(U32 usual, const Groups& groups) {
  // In eighths of the usual weight: never, rarely, as usual, or many times as often.
  U32 factor = random_.pick({0U, 1U, 8U, 8U, 24U, 80U});
  if (leaning_ != Leaning::none && std::ranges::find(groups, leaning_) != groups.end()) {
    factor = 10 * std::max(factor, 8U);
  }
  return usual * factor;
}

Mox::String8 Swarm::stringValue() const {
  constexpr const char* leanings[] = {"no group", "LAGs under spanning tree",
                                      "LAGs across restarts", "roles under port maps",
                                      "LAGs waiting for ids"};
  return Mox::join({"leaning on ", leanings[static_cast<U8>(leaning_)], ", a fault in ",
                    stepsPerFault_, " steps"});
}

}  // namespace Simulation
