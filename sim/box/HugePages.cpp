#include "box/HugePages.h"

#include <malloc.h>
#include <sys/mman.h>

#include <memory>

namespace Sim {

// The heap is grown once by more than a switch needs, and told not to shrink, so that the advice
// covers what is allocated later. Pages that nobody touches cost nothing.
void preferHugePages() {
  constexpr size_t hugePage = 2 << 20;
  constexpr size_t reach = 128 * hugePage;
  if (mallopt(M_MMAP_MAX, 0) != 1 || mallopt(M_TRIM_THRESHOLD, 2 * reach) != 1) return;
  const std::unique_ptr<void, void (*)(void*)> room(memalign(hugePage, reach), free);
  if (room) madvise(room.get(), reach, MADV_HUGEPAGE);
}

}  // namespace Sim
