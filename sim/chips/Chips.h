// The simulated Arad and Jericho chips of one box. They see nothing but cmdlets and the bytes that
// a download points at, and keep their tables in a file, which outlives the process.
//
// Asking about a FAP that isn't one of `faps()`, or about an entry that its table doesn't have,
// raises a `Mox::Exception`. So does reading an entry on which the two cores of a Jericho differ,
// which they rightly do while the ring is held between the two cmdlets of one command.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "chips/AddressMap.h"
#include "chips/ChipFile.h"
#include "schanaccel/Cmdlet.h"

namespace Sim {

/// The bits that are set in an entry, ascending: FAP port numbers in every table but `ihpStp`.
using Ports = std::vector<U32>;

class Chips {
 public:
  /// Cmdlets executed: on a Jericho, two for each command.
  struct Counters {
    U64 writes = 0;
    U64 downloads = 0;
  };

  /// One core's entry has taken another value, by a write or a download.
  struct Change {
    U32 fap;
    U32 core;
    Table table;
    U32 entry;
    Ports before;
    Ports after;
  };

  /// Raises an `UnfitChipFile` if the file is that of another box, or is cut short.
  Chips(const std::string& path, const Hardware::Kelp::Status& box);

  /// The Arad and Jericho FAPs, ascending.
  std::vector<U32> faps() const;

  Ports ports(U32 fap, Table table, U32 entry) const;
  /// Whether either core has the bit, which may be half written.
  bool anyCoreHas(U32 fap, Table table, U32 entry, U32 bit) const;
  /// The entries that aren't empty.
  std::map<U32, Ports> entries(U32 fap, Table table) const;
  /// All entries as they lie, for comparing whole tables.
  std::span<const U8> bytes(U32 fap, Table table) const;
  const TableLayout& layout(U32 fap, Table table) const { return file_.model(fap).layout(table); }
  /// The ports that hardware topology 0 blocks on the way in and on the way out.
  Ports ihpStpBlocked(U32 fap) const;
  Ports epniStpBlocked(U32 fap) const;

  /// Since construction or the last reset; for one FAP, or summed over all.
  Counters counters(U32 fap, Table table) const;
  Counters counters(Table table) const;
  void resetCounters();

  /// Null for none. `garble` isn't reported, but its repair is.
  void observerIs(std::function<void(const Change&)> observer) { observer_ = std::move(observer); }

  /// Damages the tables that the interrupt concerns, as a memory error would. Does nothing for an
  /// interrupt that concerns none, or a FAP that isn't one of `faps()`.
  void garble(U32 fap, U32 interruptId);

  /// Raises a `Mox::Exception`, and changes nothing, unless the cmdlet makes sense to its chip.
  void execute(const SchanAccel::SchanCmdletBuf& cmdlet);

 private:
  std::span<const U8> agreedBytes(U32 fap, Table table, U32 first, U32 count) const;
  void garbleTable(U32 fap, Table table);
  void store(U32 fap, const Location& first, std::span<const U8> bytes);

  const ChipFile file_;
  /// By FAP and table.
  std::vector<std::array<Counters, tableCount>> counters_;
  std::function<void(const Change&)> observer_;
};

}  // namespace Sim
