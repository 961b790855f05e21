/*
 * Collects the words expected at fixed offsets, then compares them with persistent memory or
 * writes them there. Adding a mark touches no memory, so it must come before the check or stamp
 * that is to cover it. Stamping again over intact marks rewrites the same values.
 */
#include "types/RegionMarks.h"

#include <atomic>

namespace Hardware::KelpTopo {
namespace {

U32 wordAt(const FrescoLib::FrescoMemory& memory, U32 offset) {
  U32 word = 0;
  memory.doRead(offset, &word, sizeof word);
  return word;
}

}  // namespace

void RegionMarks::addHeader(U32 offset, U32 magic, const char* assertion, U32 size, U32 sizeAt) {
  marks_.push_back({{offset, magic}, assertion, Word{offset + sizeAt, size}});
}

void RegionMarks::addTrailer(U32 offset) {
  // With 8 trailer bytes, a trailer at offset 100 has its second word at 104.
  const U32 second = offset + trailerBytes / 2;
  marks_.push_back({{offset, MAGIC3}, "trailer.magic3 == 0 || trailer.magic3 == MAGIC3", {}});
  marks_.push_back({{second, MAGIC4}, "trailer.magic4 == 0 || trailer.magic4 == MAGIC4", {}});
}

void RegionMarks::check(const FrescoLib::FrescoMemory& memory) const {
  for (const Mark& mark : marks_) {
    const U32 magic = wordAt(memory, mark.magic.offset);
    MOX_ASSERT(magic == 0 || magic == mark.magic.value, mark.assertion);
    // A zero magic skips the size too, so a size left by a stamp cut short before its magic is
    // accepted here and overwritten by the next stamp.
    if (magic == 0 || !mark.size) continue;

    const U32 size = wordAt(memory, mark.size->offset);
    MOX_ASSERT(size == mark.size->value,
               Mox::join({"persistent region ", memory.name(),
                          " was written for other sizes: the header at offset ", mark.magic.offset,
                          " has size ", size, ", and this system needs ", mark.size->value}));
  }
}

void RegionMarks::stamp(FrescoLib::FrescoMemory& memory) const {
  check(memory);
  for (const Mark& mark : marks_) {
    // The size goes first: a magic number left without it by a crash would stop every later start.
    if (mark.size) memory.doWrite(mark.size->offset, &mark.size->value, sizeof(U32));
    // Keeps the compiler from moving the size write below the magic write; it emits no processor
    // barrier.
    std::atomic_signal_fence(std::memory_order_release);
    memory.doWrite(mark.magic.offset, &mark.magic.value, sizeof(U32));
  }
}

}  // namespace Hardware::KelpTopo
