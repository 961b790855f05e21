// The switches that are measured: Jericho boxes on which every port trunks every VLAN.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

#include "mox/Text.h"

namespace Bench {

struct Scale {
  static constexpr int portsPerFap = 128;

  const char* name;
  int faps;
  int vlans;

  /// Ethernet1 and up, each on the system port of its number; system port 0 never gets a bit.
  int ports() const { return faps * portsPerFap - 1; }
};

inline std::string portName(int port) { return Mox::join({"Ethernet", port}); }

template <class Work>
Mox::Seconds timeOf(const Work& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<Mox::Seconds>(std::chrono::steady_clock::now() - start).count();
}

inline Mox::Seconds median(std::vector<Mox::Seconds> times) {
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

/// The median time of a plain loop that does only what no agent can avoid when it programs all
/// VLANs.
Mox::Seconds measureFloor(const Scale& scale);

}  // namespace Bench
