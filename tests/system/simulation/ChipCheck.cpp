/*
 * Compares the tables of one FAP bit by bit with two sources: the shadows in the region, and
 * images built from the model. An image has the size of the chip's own table and starts out clear,
 * so a bit that the model doesn't want is found as surely as one that is missing. Separately, the
 * ports that a topology blocks are looked up on the chips one at a time. Nothing is kept between
 * calls, and a difference is reported through fail with its FAP, table and entry.
 */
#include "system/simulation/ChipCheck.h"

#include <algorithm>
#include <cstring>

#include "system/simulation/Journal.h"

namespace Simulation {
namespace {

using Sim::Table;

/// An `ihpStp` entry has two bits for each topology, of which the upper one blocks.
constexpr U32 blockingBit = 1;
constexpr U32 mostPortsPerFap = 128;

// Bits count from the lowest of each byte: bit 11 is bit 3 of byte 1.
bool bitIn(std::span<const U8> bytes, size_t bit) { return bytes[bit / 8] >> bit % 8 & 1; }

// Only the length that both have is compared, so an empty span equals anything; compare therefore
// rules that out first.
bool same(std::span<const U8> a, std::span<const U8> b) {
  return std::memcmp(a.data(), b.data(), std::min(a.size(), b.size())) == 0;
}

// Lists the bits that are set: a first byte of 5 gives {0 2}, and a clear entry {}.
std::string bitsText(std::span<const U8> entry) {
  std::string text;
  for (size_t bit = 0; bit < entry.size() * 8; ++bit) {
    if (bitIn(entry, bit)) text += Mox::join({text.empty() ? "" : " ", bit});
  }
  return "{" + text + "}";
}

/// Fails at the first entry that differs. A shadow has fewer entries than some of the tables.
void compare(const Sim::Chips& chips, U32 fap, Table table, std::span<const U8> wanted,
             const char* source) {
  const std::span<const U8> held = chips.bytes(fap, table);
  if (wanted.empty()) fail(source, " has no ", table);
  if (same(held, wanted)) return;
  const size_t size = chips.layout(fap, table).entryBytes;
  // The first differing byte gives the entry: with entries of 16 bytes, byte 37 is in entry 2.
  const size_t entry = (std::ranges::mismatch(held, wanted).in1 - held.begin()) / size;
  fail("FAP ", fap, ", ", table, " entry ", entry, ": the chip has ",
       bitsText(held.subspan(entry * size, size)), " and ", source, " ",
       bitsText(wanted.subspan(entry * size, size)));
}

}  // namespace

/// What one table of one FAP must hold; empty at first.
class ChipCheck::Image {
 public:
  Image(const Sim::Chips& chips, U32 fap, Table table)
      : fap_(fap),
        entryBytes_(chips.layout(fap, table).entryBytes),
        wanted_(chips.bytes(fap, table).size()) {}

  std::span<const U8> wanted() const { return wanted_; }

  // With entries of 16 bytes, bit 10 of entry 3 is bit 2 of byte 49. Bits are only ever added, so
  // sources may overlap.
  void set(U32 entry, U32 bit) { wanted_[entry * entryBytes_ + bit / 8] |= 1 << bit % 8; }
  void set(VlanId id, const Places& places) {
    for (const Place place : places) {
      if (place.fap == fap_) set(id.value(), place.port);
    }
  }

 private:
  U32 fap_;
  size_t entryBytes_;
  Bytes wanted_;
};

// The shadows come first, so a chip that has drifted from its shadow is reported as that before
// the model is asked.
void ChipCheck::check(U32 fap, const Model& model) {
  for (const Table table : Sim::allTables) {
    compare(chips_, fap, table, region_.shadow(fap, table), "the shadow");
  }
  for (const Table table : {Table::ihpVlan, Table::egqVsi}) {
    compare(chips_, fap, table, members(fap, table, model).wanted(), "the model");
  }
  compare(chips_, fap, Table::epniTx, tags(fap, model).wanted(), "the model");
  for (const Table table : {Table::ihpStp, Table::epniStp}) {
    compare(chips_, fap, table, stpStates(fap, table, model).wanted(), "the model");
  }
}

// An id that the model lacks stays clear, so a VLAN left behind on the chip is a difference.
ChipCheck::Image ChipCheck::members(U32 fap, Table table, const Model& model) const {
  Image image(chips_, fap, table);
  for (const auto& [id, entries] : model.vlans) {
    image.set(id, table == Table::ihpVlan ? entries.ingress : entries.egress);
  }
  return image;
}

bool ChipCheck::holds(Table table, VlanId vlan, Place place) const {
  return chips_.anyCoreHas(place.fap, table, vlan.value(), place.port);
}

void ChipCheck::checkBlocks(U32 fap, const Model& model) const {
  for (const auto& [id, entries] : model.vlans) {
    for (const Place place : model.blocked(id)) {
      if (place.fap != fap) continue;
      for (const Table table : {Table::ihpVlan, Table::egqVsi}) {
        const bool ingress = table == Table::ihpVlan;
        if (!holds(table, id, place)) continue;
        // Each direction is excused by itself: a port on its own terms at ingress must still be
        // out of the egress entry.
        if ((ingress ? entries.ingressOnOwnTerms : entries.egressOnOwnTerms).contains(place))
          continue;
        fail("FAP ", fap, ", ", table, " entry ", id, " has port ", place.port,
             ", which its topology blocks");
      }
    }
  }
}

// A port's tag bit may come from a VLAN, a virtual cable or a port that is tagged in every id,
// whether or not a VLAN has it.
ChipCheck::Image ChipCheck::tags(U32 fap, const Model& model) const {
  Image image(chips_, fap, Table::epniTx);
  for (const auto& [id, entries] : model.vlans) {
    image.set(id, entries.tagged);
  }
  for (const auto& [id, cables] : model.virtualCables) image.set(id, cables);
  for (const Place place : model.alwaysTagged) {
    // Setting a single bit doesn't look at the FAP, as setting a group of places does, so it is
    // checked here.
    if (place.fap != fap) continue;
    for (U32 id = VlanId::first; id <= VlanId::last; ++id) image.set(id, place.port);
  }
  return image;
}

/// Every FAP port, whether an interface holds it or not: one that a port has left blocks no more
/// than on a fresh box.
ChipCheck::Image ChipCheck::stpStates(U32 fap, Table table, const Model& model) const {
  Image image(chips_, fap, table);
  for (U32 port = 0; port < mostPortsPerFap; ++port) {
    // The two tables are laid out crosswise: port 5 is bit 1 of entry 5 in ihpStp, but bit 5 of
    // entry 0 in epniStp. All other bits are expected to be clear.
    const U32 entry = table == Table::ihpStp ? port : 0;
    const U32 bit = table == Table::ihpStp ? blockingBit : port;
    if (model.stpBlocked.contains({fap, port})) image.set(entry, bit);
  }
  return image;
}

}  // namespace Simulation
