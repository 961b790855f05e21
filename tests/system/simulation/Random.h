// The choices of one run. A seed gives the same ones with every compiler and word size, provided
// that no expression draws twice.
#pragma once

#include <iterator>
#include <random>

#include "mox/Basics.h"

namespace Simulation {

class Random {
 public:
  explicit Random(U32 seed) : engine_(seed) {}

  U32 below(size_t limit) { return static_cast<U32>(engine_() % limit); }
  U32 between(U32 least, U32 most) { return least + below(most - least + 1); }
  bool oneIn(U32 n) { return below(n) == 0; }

  template <class Items>
  auto pick(const Items& items) {
    return *std::next(std::begin(items), below(std::size(items)));
  }
  template <class Item>
  Item pick(std::initializer_list<Item> items) {
    return items.begin()[below(items.size())];
  }

 private:
  std::mt19937 engine_;
};

}  // namespace Simulation
