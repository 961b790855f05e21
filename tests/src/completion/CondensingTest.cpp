/*
 * Feeds flushes to a CondensedFlushRequest and checks which ones come out, and in what order. Each
 * table case lists the flushes asked for, the flushes expected and the thresholds; condense adds
 * them all before it takes any, so later flushes can still absorb earlier ones.
 */
#include "completion/CondensedFlushRequest.h"
#include "support/Checks.h"

namespace Hardware::KelpTopo {
namespace {

/// A VLAN and the number of an Ethernet port; 0 is all.
using Flush = std::pair<int, int>;
using Flushes = std::vector<Flush>;

KelpMact::HostFlushKey keyOf(Flush flush) {
  return {Bridging::VlanIdOrNone(flush.first),
          flush.second ? Fabra::IntfId(Mox::join({"Ethernet", flush.second})) : Fabra::IntfId()};
}

// takeNext hands the flushes out in batches, so it is called until the request is empty. The order
// is kept, because the tests compare it.
std::vector<KelpMact::HostFlushKey> condense(const Flushes& flushes,
                                             CondensedFlushRequest::Thresholds thresholds) {
  const auto request = Mox::make<CondensedFlushRequest>();
  for (const Flush& flush : flushes) request->add(keyOf(flush).vlan, keyOf(flush).intf, thresholds);
  std::vector<KelpMact::HostFlushKey> keys;
  while (!request->empty()) std::ranges::copy(request->takeNext(), std::back_inserter(keys));
  return keys;
}

TEST(Condensing, WidensPastAThresholdAndDropsOnlyWhatIsCovered) {
  // A pair is widened when its port or VLAN already has as many pairs as the threshold allows. In
  // "other pairs stay", VLAN 1 holds ports 1 and 2 when 1/3 arrives, so it becomes 1/all and drops
  // those two, while 2/1 and 2/3 remain.
  const struct {
    const char* what;
    Flushes asked;
    Flushes sent;
    CondensedFlushRequest::Thresholds thresholds{.port = 2, .vlan = 2};
  } cases[] = {
      {"pairs up to the thresholds", {{1, 1}, {2, 1}, {1, 2}}, {{1, 1}, {2, 1}, {1, 2}}},
      {"a port's emptied VLANs don't turn wide", {{1, 1}, {2, 1}, {3, 1}}, {{0, 1}}},
      {"a VLAN's emptied ports don't turn wide", {{1, 1}, {1, 2}, {1, 3}}, {{1, 0}}},
      {"a repeat at the threshold widens", {{1, 1}, {2, 1}, {2, 1}}, {{0, 1}}},
      {"other pairs stay", {{1, 1}, {2, 1}, {1, 2}, {2, 3}, {1, 3}}, {{2, 1}, {2, 3}, {1, 0}}},
      {"wide absorbs earlier and later pairs",
       {{1, 1}, {0, 1}, {2, 1}, {3, 0}, {3, 2}},
       {{0, 1}, {3, 0}}},
      {"wide leaves wide alone, and ports go first", {{1, 0}, {0, 1}, {1, 0}}, {{0, 1}, {1, 0}}},
      {"the port's threshold is asked first", {{1, 1}}, {{0, 1}}, {.port = 0, .vlan = 0}},
      {"a VLAN threshold of 0", {{1, 1}}, {{1, 0}}, {.port = 2, .vlan = 0}},
  };
  for (const auto& test : cases) {
    std::vector<KelpMact::HostFlushKey> expected;
    std::ranges::transform(test.sent, std::back_inserter(expected), keyOf);
    EXPECT_EQ(condense(test.asked, test.thresholds), expected) << test.what;
  }
}

// Zero for both would mean all VLANs on all ports, which the request refuses with a failed check.
TEST(Condensing, AFlushOfEverythingStopsTheProcess) {
  EXPECT_STOPS(condense({{0, 0}}, {}), "vid.value() > 0");
}

}  // namespace
}  // namespace Hardware::KelpTopo
