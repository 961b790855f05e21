#include "chips/ChipFile.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace Sim {
namespace {

using Hardware::Kelp::FapId;
using Hardware::Kelp::FapType;

constexpr U32 maxSlots = 64;

struct Label {
  std::array<char, 8> magic{};
  U8 fixedSystem = 0;
  U8 oldestFap = 0;
  U16 slots = 0;
  std::array<U8, maxSlots> fapType{};
  std::array<U8, 52> reserved{};

  bool operator==(const Label&) const = default;
};
static_assert(sizeof(Label) == 128);

Label labelOf(const Hardware::Kelp::Status& box) {
  Label label{.magic = {'K', 'e', 'l', 'p', 'C', 'h', 'i', 'p'},
              .fixedSystem = box.fixedSystem(),
              .oldestFap = static_cast<U8>(box.oldestFapInSystem()),
              .slots = box.maxFapsInSystem()};
  for (U32 fap = 0; fap < label.slots; ++fap) {
    label.fapType.at(fap) = static_cast<U8>(box.fapType(FapId(fap)));
  }
  return label;
}

const ChipModel* modelOf(FapType type) {
  if (type == FapType::arad) return &arad;
  return type == FapType::jericho ? &jericho : nullptr;
}

/// Says more than the mapping would about a file of another size.
size_t checkedSize(const std::string& path, size_t size) {
  std::error_code missing;
  const auto found = std::filesystem::file_size(path, missing);
  if (missing || found == 0 || found == size) return size;
  throw UnfitChipFile(Mox::join({path, ": is cut short or holds the chips of another box (", found,
                                 " bytes, not ", size, ")"}));
}

/// A file that has yet to be labelled is taken for a new one.
void checkLabel(const std::string& path, const Label& found, const Label& wanted) {
  if (found != Label{} && found != wanted) {
    throw UnfitChipFile(path + ": holds the chips of another box");
  }
}

}  // namespace

std::vector<ChipFile::Slot> ChipFile::slotsOf(const Hardware::Kelp::Status& box) {
  if (box.maxFapsInSystem() < 1 || box.maxFapsInSystem() > maxSlots) {
    Mox::throwRangeException(Mox::join({"maxFapsInSystem must be 1 to ", maxSlots}));
  }
  std::vector<Slot> slots;
  for (U32 fap = 0; fap < box.maxFapsInSystem(); ++fap) {
    const ChipModel* const model = modelOf(box.fapType(FapId(fap)));
    const size_t begin = slots.empty() ? sizeof(Label) : slots.back().end;
    slots.push_back({.model = model, .begin = begin, .end = begin + (model ? model->bytes() : 0)});
  }
  return slots;
}

ChipFile::ChipFile(const std::string& path, const Hardware::Kelp::Status& box)
    : slots_(slotsOf(box)), file_(path, checkedSize(path, slots_.back().end)) {
  const Label wanted = labelOf(box);
  Label found;
  std::memcpy(&found, file_.bytes().data(), sizeof found);
  checkLabel(path, found, wanted);
  if (found == Label{}) std::memcpy(file_.bytes().data(), &wanted, sizeof wanted);
}

void ChipFile::check(const std::string& path, const Hardware::Kelp::Status& box) {
  checkedSize(path, slotsOf(box).back().end);
  std::ifstream file(path, std::ios::binary);
  Label found;
  if (file.read(reinterpret_cast<char*>(&found), sizeof found)) {
    checkLabel(path, found, labelOf(box));
  }
}

const ChipModel& ChipFile::model(U32 fap) const {
  if (!hasTables(fap)) throw Mox::Exception(Mox::join({"FAP ", fap, " is no Arad or Jericho"}));
  return *slots_[fap].model;
}

std::span<U8> ChipFile::entries(U32 fap, const Location& first, U32 count) const {
  const ChipModel& chip = model(fap);
  const TableLayout& table = chip.layout(first.table);
  if (U64{first.entry} + count > table.entries) {
    throw Mox::Exception(
        Mox::join({first.table, " of FAP ", fap, " has no entry ", U64{first.entry} + count - 1}));
  }
  return file_.bytes().subspan(slots_[fap].begin + chip.offsetOf(first), count * table.entryBytes);
}

}  // namespace Sim
