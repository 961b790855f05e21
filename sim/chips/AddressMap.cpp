/*
 * Lays out the tables of two chip models and converts between addresses and entries. `decode`
 * turns a block and address into core, table and entry, and `offsetOf` turns that into a byte
 * position in one flat image. The rows of each model are indexed by the value of `Table`, so they
 * must keep the order of the enum.
 */
#include "chips/AddressMap.h"

#include "mox/Error.h"

namespace Sim {

// clang-format off
const ChipModel arad{.name = "Arad", .cores = 1, .ports = 32, .tables = {{
    // block  base  entries  bytes
    {52, 0x1030000, 4096, 16},  // ihpVlan
    { 2,  0x260000, 4096, 32},  // egqVsi
    { 3,  0x290000, 4096, 32},  // epniTx
    {52, 0x10c0000,  256, 16},  // ihpStp
    { 3,  0x2a0000,   64, 32},  // epniStp
}}};

const ChipModel jericho{.name = "Jericho", .cores = 2, .ports = 128, .tables = {{
    {58,  0x350000, 4096, 16},
    {46,  0x180000, 8192, 32},
    {48,  0x270000, 4096, 32},
    {58,  0x3a0000,  256, 64},
    {48,  0x280000,  256, 32},
}}};
// clang-format on

Location ChipModel::decode(U32 block, U32 address) const {
  bool blockKnown = false;
  for (const Table table : allTables) {
    const TableLayout& place = layout(table);
    // Each core has its own block. On `jericho`, block 59 and address 0x350010 give core 1,
    // `ihpVlan`, entry 16; an address counts entries, not bytes.
    if (block < place.block || block >= place.block + cores) continue;
    blockKnown = true;
    if (address >= place.base && address < place.base + place.entries) {
      return {.core = block - place.block, .table = table, .entry = address - place.base};
    }
  }
  if (!blockKnown) throw Mox::Exception(Mox::join({name, " has no block ", block}));
  throw Mox::Exception(
      Mox::join({name, " has no address 0x", Mox::hex(address), " in block ", block}));
}

size_t ChipModel::bytes() const {
  size_t total = 0;
  for (const TableLayout& table : tables) total += cores * table.bytes();
  return total;
}

size_t ChipModel::offsetOf(const Location& location) const {
  size_t offset = 0;
  for (const Table table : allTables) {
    if (table == location.table) break;
    offset += cores * layout(table).bytes();
  }
  const TableLayout& table = layout(location.table);
  // For `jericho`, core 1, `egqVsi`, entry 2: 131072 bytes of `ihpVlan` on both cores, 262144 of
  // core 0's `egqVsi`, and 2 * 32, so 393280.
  return offset + location.core * table.bytes() + location.entry * table.entryBytes;
}

}  // namespace Sim
