/*
 * Times a plain loop that turns a flat list of VLAN memberships into port bitmaps, one entry per
 * chip and table, and copies changed entries into a ring of command buffers in ordinary memory.
 * `write` skips an entry that equals its shadow copy, so `measureFloor` has to call `forget`
 * before each timed `programAll`. The memberships, shadow and ring are allocated once, outside the
 * timing.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <vector>

#include "Scale.h"

namespace Bench {
namespace {

constexpr size_t entryBytes = Scale::portsPerFap / 8;
constexpr size_t ringBytes = 1'433'600;
constexpr U32 tables = 3;
constexpr U32 cores = 2;

struct Membership {
  U16 port;
  bool tagged;
};

struct Cmdlet {
  U32 header;
  U32 address;
  U8 data[80];
};
static_assert(sizeof(Cmdlet) == 88);

class Floor {
 public:
  explicit Floor(const Scale& scale)
      : scale_(scale), shadow_(tables * scale.vlans * vectorBytes()) {
    memberships_.reserve(size_t(scale.vlans) * scale.ports());
    for (int vlan = 0; vlan < scale.vlans; ++vlan) {
      for (int port = 1; port <= scale.ports(); ++port) memberships_.push_back({U16(port), true});
    }
  }

  // Zeros match no entry that `programAll` builds, since each chip has tagged member ports, so the
  // next run skips nothing.
  void forget() { std::fill(shadow_.begin(), shadow_.end(), 0); }

  void programAll() {
    std::vector<U8> members(vectorBytes());
    std::vector<U8> tags(vectorBytes());
    const Membership* next = memberships_.data();
    for (int vlan = 0; vlan < scale_.vlans; ++vlan) {
      std::fill(members.begin(), members.end(), 0);
      std::fill(tags.begin(), tags.end(), 0);
      U8* const memberBits = members.data();
      U8* const tagBits = tags.data();
      for (const Membership* end = next + scale_.ports(); next != end; ++next) {
        const auto [port, tagged] = *next;
        // Port 130 sets bit 2 of byte 16, the first byte of the second chip's entry.
        memberBits[port / 8] |= 1 << port % 8;
        tagBits[port / 8] |= int{tagged} << port % 8;
      }
      write(vlan, {memberBits, memberBits, tagBits});
    }
    // Nothing reads the ring, so without these two the compiler could drop the writes being timed.
    benchmark::DoNotOptimize(ring_.data());
    benchmark::ClobberMemory();
  }

 private:
  size_t vectorBytes() const { return scale_.faps * entryBytes; }

  void write(U32 vlan, const std::array<const U8*, tables>& vectors) {
    for (int fap = 0; fap < scale_.faps; ++fap) {
      for (U32 table = 0; table < tables; ++table) {
        const U8* const entry = vectors[table] + fap * entryBytes;
        // With two chips a vector is 32 bytes, so VLAN index 1, table 2, chip 1 lands at (1 * 3 +
        // 2) * 32 + 16 = 176.
        U8* const stored = &shadow_[(vlan * tables + table) * vectorBytes() + fap * entryBytes];
        if (std::memcmp(stored, entry, entryBytes) == 0) continue;
        std::memcpy(stored, entry, entryBytes);
        for (U32 core = 0; core < cores; ++core) {
          // The ring holds 16290 whole cmdlets; past those the index wraps and overwrites the
          // oldest.
          Cmdlet& cmdlet = ring_[filled_++ % (ringBytes / sizeof(Cmdlet))];
          cmdlet = {.header = table * cores + core, .address = vlan, .data = {}};
          std::memcpy(cmdlet.data, entry, entryBytes);
        }
      }
    }
  }

  const Scale scale_;
  std::vector<Membership> memberships_;
  std::vector<U8> shadow_;
  std::vector<Cmdlet> ring_ = std::vector<Cmdlet>(ringBytes / sizeof(Cmdlet));
  size_t filled_ = 0;
};

}  // namespace

Mox::Seconds measureFloor(const Scale& scale) {
  Floor floor(scale);
  std::vector<Mox::Seconds> times;
  for (int run = 0; run < 15; ++run) {
    floor.forget();
    times.push_back(timeOf([&] { floor.programAll(); }));
  }
  return median(times);
}

}  // namespace Bench
