// The file in which the chips of one box keep their tables: a label that says which box it is, and
// then the tables of each Arad and Jericho in the order of their slots.
#pragma once

#include <vector>

#include "chips/AddressMap.h"
#include "kelp/Status.h"
#include "mox/MappedFile.h"

namespace Sim {

/// Raised for a file that is that of another box, or is cut short.
struct UnfitChipFile : Mox::Exception {
  using Exception::Exception;
};

class ChipFile {
 public:
  /// Raises an `UnfitChipFile` if the file is that of another box, or is cut short.
  ChipFile(const std::string& path, const Hardware::Kelp::Status& box);
  /// Raises as the constructor would, but makes no file and writes nothing.
  static void check(const std::string& path, const Hardware::Kelp::Status& box);

  U32 slots() const { return static_cast<U32>(slots_.size()); }
  bool hasTables(U32 fap) const { return fap < slots() && slots_[fap].model; }

  // These raise a `Mox::Exception` for a FAP without tables, or entries that its table hasn't.
  const ChipModel& model(U32 fap) const;
  std::span<U8> entries(U32 fap, const Location& first, U32 count) const;

 private:
  struct Slot {
    const ChipModel* model = nullptr;
    size_t begin = 0;
    size_t end = 0;
  };

  static std::vector<Slot> slotsOf(const Hardware::Kelp::Status& box);

  const std::vector<Slot> slots_;
  const Mox::MappedFile file_;
};

}  // namespace Sim
