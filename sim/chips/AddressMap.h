// Where the chips have their tables. This is the chips' own knowledge, and shares nothing with the
// agent, so that a wrong address there shows as an error or as a wrong entry here.
#pragma once

#include <array>

#include "mox/Enum.h"

namespace Sim {

/// The first three are keyed by VLAN, `ihpStp` by FAP port and `epniStp` by hardware topology.
MOX_ENUM(Table, U8, ihpVlan = 0, egqVsi = 1, epniTx = 2, ihpStp = 3, epniStp = 4);

inline constexpr std::array allTables{Table::ihpVlan, Table::egqVsi, Table::epniTx, Table::ihpStp,
                                      Table::epniStp};
inline constexpr size_t tableCount = allTables.size();

struct TableLayout {
  /// Core 0's; the next core has the next block.
  U32 block;
  U32 base;
  U32 entries;
  U32 entryBytes;

  size_t bytes() const { return entries * entryBytes; }
};

struct Location {
  U32 core;
  Table table;
  U32 entry;
};

struct ChipModel {
  const char* name;
  U32 cores;
  /// The FAP ports that can face the front panel.
  U32 ports;
  std::array<TableLayout, tableCount> tables;

  const TableLayout& layout(Table table) const { return tables[static_cast<size_t>(table)]; }
  /// Raises a `Mox::Exception` for an unknown block or address.
  Location decode(U32 block, U32 address) const;

  /// The size of all tables of all cores laid end to end, and the place of an entry in them.
  size_t bytes() const;
  size_t offsetOf(const Location& location) const;
};

extern const ChipModel arad;
extern const ChipModel jericho;

}  // namespace Sim
