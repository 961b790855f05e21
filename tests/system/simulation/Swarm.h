// How often a seed plays each kind of step. Each seed draws weights of its own: most kinds come
// about as often as usual, some far more often, some rarely and some never; and some seeds lean
// hard on a group of kinds that otherwise seldom meet, so that they meet there many times a run.
// The seed still decides everything.
#pragma once

#include <algorithm>
#include <array>
#include <vector>

#include "system/simulation/Scene.h"

namespace Simulation {

/// The groups of kinds that a seed may lean on.
enum class Leaning : U8 {
  none,
  /// Ports leave and join port-channels, under states of their own.
  lagsUnderSpanningTree,
  /// LAG inputs, LAG statuses and restarts.
  lagsAcrossRestarts,
  /// Mirror destinations and virtual cables, under new port maps.
  rolesUnderPortMaps,
  /// Port-channels come and go while others wait for a LAG map id.
  lagsWaitingForIds,
};

/// Those that a kind of step belongs to; `none` fills the rest.
using Groups = std::array<Leaning, 3>;

/// Draws each of its items as often as its weight.
template <class Item>
class Mix {
 public:
  void add(Item item, U32 weight) {
    if (weight == 0) return;
    total_ += weight;
    items_.emplace_back(total_, item);
  }
  U32 total() const { return total_; }

  Item pick(Random& random) const {
    const U32 drawn = random.below(total_);
    return std::ranges::upper_bound(items_, drawn, {}, &std::pair<U32, Item>::first)->second;
  }

 private:
  /// Each with the sum of the weights up to it.
  std::vector<std::pair<U32, Item>> items_;
  U32 total_ = 0;
};

class Swarm {
 public:
  Swarm(Random& random, const Scene& scene);

  /// The weight of a kind of step, drawn afresh at each call: `usual` times a factor, which is
  /// larger for a kind of the group that the seed leans on, and never 0 there.
  U32 weight(U32 usual, const Groups& groups);
  /// Of so many steps of a running agent, one is a fault.
  U32 stepsPerFault() const { return stepsPerFault_; }
  Leaning leaning() const { return leaning_; }
  Mox::String8 stringValue() const;

 private:
  Random& random_;
  const Leaning leaning_;
  const U32 stepsPerFault_;
};

}  // namespace Simulation
