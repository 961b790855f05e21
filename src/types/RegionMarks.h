// The magic-numbered headers and trailers around the tables of the persistent region.
//
// The owner of a block lists the marks that its layout has. Each may then be found as fresh memory
// (zero) or as the layout would write it. Anything else means that the region is damaged, or was
// written for other sizes, and stops the process before one byte is rewritten.
#pragma once

#include <optional>
#include <vector>

#include "fresco/FrescoMemory.h"

namespace Hardware::KelpTopo {

inline constexpr U32 MAGIC1 = 0x11abcd11;
inline constexpr U32 MAGIC2 = 0x22cafe22;
inline constexpr U32 MAGIC3 = 0x33face33;
inline constexpr U32 MAGIC4 = 0x44b00c44;

class RegionMarks {
 public:
  static constexpr U32 trailerBytes = 8;

  /// A header at `offset`: `magic`, and `size` in the word `sizeAt` bytes further on. Another magic
  /// number stops the process with the text `assertion`.
  void addHeader(U32 offset, U32 magic, const char* assertion, U32 size, U32 sizeAt = sizeof(U32));
  /// `MAGIC3` and `MAGIC4` at `offset`.
  void addTrailer(U32 offset);

  /// Checks the marks in the order in which they were added.
  void check(const FrescoLib::FrescoMemory& memory) const;
  /// Checks them all, and then writes them. No other byte changes.
  void stamp(FrescoLib::FrescoMemory& memory) const;

 private:
  struct Word {
    U32 offset;
    U32 value;
  };
  struct Mark {
    Word magic;
    const char* assertion;
    std::optional<Word> size;
  };

  std::vector<Mark> marks_;
};

}  // namespace Hardware::KelpTopo
