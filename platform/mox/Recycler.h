// Memory for counted objects. A change of one port makes and drops some dozens of small objects for
// each of thousands of VLANs, so a small block that is released is kept for the next of its size.
// Like the rest of the framework, this is for one thread.
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace Mox {

class Recycler {
 public:
  static void* allocate(size_t bytes) {
    if (bytes > largestKept) return ::operator new(bytes);
    Spare*& first = spares_[sizeClassOf(bytes)];
    if (!first) return ::operator new(sizeClassOf(bytes) * step);
    __builtin_prefetch(first->next);
    return std::exchange(first, first->next);
  }

  /// `bytes` is what the block was allocated with.
  static void release(void* block, size_t bytes) {
    if (bytes > largestKept) return ::operator delete(block);
    Spare*& first = spares_[sizeClassOf(bytes)];
    first = new (block) Spare{first};
  }

 private:
  struct Spare {
    Spare* next;
  };

  static constexpr size_t step = sizeof(Spare);
#ifdef __SANITIZE_ADDRESS__
  static constexpr size_t largestKept = 0;  // The sanitizer must see every release.
#else
  static constexpr size_t largestKept = 512;
#endif

  static constexpr size_t sizeClassOf(size_t bytes) { return (bytes + step - 1) / step; }

  static inline constinit Spare* spares_[largestKept / step + 1] = {};
};

}  // namespace Mox
