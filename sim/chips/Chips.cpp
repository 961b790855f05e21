#include "chips/Chips.h"

#include <algorithm>
#include <cstring>

#include "dmamem/DmaMem.h"

namespace Sim {
namespace {

constexpr U8 writeOpCode = 9;
constexpr U8 downloadOpCode = 6;

/// The data of a download cmdlet.
struct Download {
  U32 busAddress;
  U32 entryBytes;
  U32 count;
};

/// An `ihpStp` entry has two bits for each topology, of which the upper one blocks.
constexpr U8 blockedInTopology0 = 0b10;

struct Fault {
  std::array<U32, 3> interruptIds;
  std::vector<Table> tables;
};

const std::array faults{Fault{{10458, 10459, 10468}, {Table::ihpVlan, Table::ihpStp}},
                        Fault{{10200, 10201, 10202}, {Table::epniTx, Table::epniStp}},
                        Fault{{10117, 10118, 10119}, {Table::egqVsi}}};

bool same(std::span<const U8> a, std::span<const U8> b) {
  return std::memcmp(a.data(), b.data(), a.size()) == 0;
}

bool isEmpty(std::span<const U8> entry) {
  static constexpr decltype(SchanAccel::SchanCmdletBuf::data) zeros{};
  return same(entry, zeros);
}

Ports setBits(std::span<const U8> entry) {
  Ports bits;
  for (U32 byte = 0; byte < entry.size(); ++byte) {
    for (U32 rest = entry[byte]; rest != 0; rest &= rest - 1) {
      bits.push_back(byte * 8 + std::countr_zero(rest));
    }
  }
  return bits;
}

}  // namespace

Chips::Chips(const std::string& path, const Hardware::Kelp::Status& box)
    : file_(path, box), counters_(file_.slots()) {}

std::vector<U32> Chips::faps() const {
  std::vector<U32> faps;
  for (U32 fap = 0; fap < file_.slots(); ++fap) {
    if (file_.hasTables(fap)) faps.push_back(fap);
  }
  return faps;
}

std::span<const U8> Chips::agreedBytes(U32 fap, Table table, U32 first, U32 count) const {
  const ChipModel& model = file_.model(fap);
  const auto bytes = file_.entries(fap, {0, table, first}, count);
  for (U32 core = 1; core < model.cores; ++core) {
    const auto other = file_.entries(fap, {core, table, first}, count);
    if (same(bytes, other)) continue;
    const auto at = static_cast<U32>(std::ranges::mismatch(bytes, other).in1 - bytes.begin());
    throw Mox::Exception(Mox::join({"the cores of FAP ", fap, " differ in ", table, " entry ",
                                    first + at / model.layout(table).entryBytes}));
  }
  return bytes;
}

Ports Chips::ports(U32 fap, Table table, U32 entry) const {
  return setBits(agreedBytes(fap, table, entry, 1));
}

bool Chips::anyCoreHas(U32 fap, Table table, U32 entry, U32 bit) const {
  for (U32 core = 0; core < file_.model(fap).cores; ++core) {
    if (file_.entries(fap, {core, table, entry}, 1)[bit / 8] >> bit % 8 & 1) return true;
  }
  return false;
}

std::map<U32, Ports> Chips::entries(U32 fap, Table table) const {
  const TableLayout& layout = file_.model(fap).layout(table);
  const auto bytes = agreedBytes(fap, table, 0, layout.entries);
  std::map<U32, Ports> filled;
  for (U32 index = 0; index < layout.entries; ++index) {
    const auto entry = bytes.subspan(index * layout.entryBytes, layout.entryBytes);
    if (!isEmpty(entry)) filled.emplace_hint(filled.end(), index, setBits(entry));
  }
  return filled;
}

std::span<const U8> Chips::bytes(U32 fap, Table table) const {
  return agreedBytes(fap, table, 0, layout(fap, table).entries);
}

Ports Chips::ihpStpBlocked(U32 fap) const {
  const TableLayout& layout = file_.model(fap).layout(Table::ihpStp);
  const auto bytes = agreedBytes(fap, Table::ihpStp, 0, layout.entries);
  Ports blocked;
  for (U32 port = 0; port < layout.entries; ++port) {
    if (bytes[port * layout.entryBytes] & blockedInTopology0) blocked.push_back(port);
  }
  return blocked;
}

Ports Chips::epniStpBlocked(U32 fap) const { return ports(fap, Table::epniStp, 0); }

Chips::Counters Chips::counters(U32 fap, Table table) const {
  file_.model(fap);
  return counters_[fap][static_cast<size_t>(table)];
}

Chips::Counters Chips::counters(Table table) const {
  Counters sum;
  for (const U32 fap : faps()) {
    sum.writes += counters(fap, table).writes;
    sum.downloads += counters(fap, table).downloads;
  }
  return sum;
}

void Chips::resetCounters() { counters_.assign(counters_.size(), {}); }

void Chips::garble(U32 fap, U32 interruptId) {
  if (!file_.hasTables(fap)) return;
  for (const Fault& fault : faults) {
    if (std::ranges::count(fault.interruptIds, interruptId) == 0) continue;
    for (const Table table : fault.tables) garbleTable(fap, table);
  }
}

/// Damages the entries that are in use, and the first, so that an empty table is damaged too.
void Chips::garbleTable(U32 fap, Table table) {
  // Added, not flipped, so that a second error doesn't mend the first.
  constexpr U32 damage = 3;
  const ChipModel& model = file_.model(fap);
  const U32 entries = table == Table::ihpStp ? model.ports : model.layout(table).entries;
  for (U32 core = 0; core < model.cores; ++core) {
    for (U32 index = 0; index < entries; ++index) {
      const auto entry = file_.entries(fap, {core, table, index}, 1);
      if (index != 0 && isEmpty(entry)) continue;
      U32 word = 0;
      std::memcpy(&word, entry.data(), sizeof word);
      word += damage;
      std::memcpy(entry.data(), &word, sizeof word);
    }
  }
}

void Chips::execute(const SchanAccel::SchanCmdletBuf& cmdlet) {
  const auto header = SchanAccel::CmdletHeader::unpack(cmdlet.header);
  const ChipModel& model = file_.model(header.fap);
  const Location first = model.decode(header.dstBlk, cmdlet.address);
  const U32 entryBytes = model.layout(first.table).entryBytes;
  const auto requireEntrySize = [&](U32 given) {
    if (given == entryBytes) return;
    throw Mox::Exception(Mox::join({"an entry of ", model.name, "'s ", first.table, " has ",
                                    entryBytes, " bytes, not ", given}));
  };

  Counters& counters = counters_[header.fap][static_cast<size_t>(first.table)];
  if (header.opCode == writeOpCode) {
    requireEntrySize(header.dataLen);
    store(header.fap, first, std::span(cmdlet.data).first(entryBytes));
    ++counters.writes;
  } else if (header.opCode == downloadOpCode) {
    Download download{};
    std::memcpy(&download, cmdlet.data.data(), sizeof download);
    requireEntrySize(download.entryBytes);
    store(header.fap, first,
          DmaMem::resolve(download.busAddress, U64{download.count} * entryBytes));
    ++counters.downloads;
  } else {
    throw Mox::Exception(Mox::join({model.name, " has no operation ", header.opCode}));
  }
}

void Chips::store(U32 fap, const Location& first, std::span<const U8> bytes) {
  const U32 size = file_.model(fap).layout(first.table).entryBytes;
  const auto count = static_cast<U32>(bytes.size() / size);
  const auto stored = file_.entries(fap, first, count);
  // Most downloads change nothing, and then no page of the file becomes dirty.
  if (same(stored, bytes)) return;

  for (U32 index = 0; index < count; ++index) {
    const auto entry = stored.subspan(index * size, size);
    const auto value = bytes.subspan(index * size, size);
    if (same(entry, value)) continue;
    Ports before = observer_ ? setBits(entry) : Ports();
    std::memcpy(entry.data(), value.data(), size);
    if (!observer_) continue;
    observer_(
        {fap, first.core, first.table, first.entry + index, std::move(before), setBits(value)});
  }
}

}  // namespace Sim
