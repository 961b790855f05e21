/*
 * Checks that putting entries into a collection that has already grown, and notifying a reactor of
 * them, leaves the heap use unchanged. The collection is filled and emptied once beforehand, so
 * that its storage is in place before the measurement starts.
 */
#include <malloc.h>

#include "bridging/Config.h"
#include "mox/Reactor.h"
#include "support/Checks.h"

namespace {

// Sums the arena bytes in use and the blocks mapped directly, since large blocks do not count in
// the first figure.
size_t heapInUse() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

// Under the address sanitizer the C library's heap stays empty, so the other builds decide.
TEST(Allocation, NeitherAPlainEntryNorANotificationTakesAny) {
  struct Watcher : Mox::Reactor<Bridging::VlanConfig, Mox::PtrInterface> {
    using Reactor::Reactor;
    // Measured inside the handler, so memory held just during a notification counts too.
    void onIntf(Fabra::IntfId) override { peak = std::max(peak, heapInUse()); }
    size_t peak = 0;
  };
  std::vector<Fabra::IntfId> ports;
  for (int i = 1; i <= 1151; ++i) ports.emplace_back(Mox::join({"Ethernet", i}));
  const auto vlan = Mox::make<Bridging::VlanConfig>(Bridging::VlanId(1));
  Watcher watcher(vlan.get(), nullptr);
  for (const auto port : ports) vlan->intfIs(port, true);
  vlan->intfDelAll();

  // Resets the peak as well, which the warm-up has already raised.
  const size_t before = watcher.peak = heapInUse();
  for (const auto port : ports) vlan->intfIs(port, true);
  EXPECT_EQ(watcher.peak, before);
}

}  // namespace
