// The storage of every keyed collection: a hash table whose layout is its iteration order.
//
// Entries lie in one array, in ascending order of (hash, key). An entry's home is the slot that the
// top bits of its hash name; it lies there, or further on with no gap in between. So a look-up is a
// short probe, a walk is a scan, the order doesn't depend on the table's size or history, and a
// walk that was disturbed finds its place again from nothing but the last key that it saw.
#pragma once

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

#include "mox/Basics.h"

namespace Mox {

constexpr U32 reverseBits(U32 x) {
  x = (x & 0x55555555) << 1 | (x >> 1 & 0x55555555);
  x = (x & 0x33333333) << 2 | (x >> 2 & 0x33333333);
  x = (x & 0x0f0f0f0f) << 4 | (x >> 4 & 0x0f0f0f0f);
  return __builtin_bswap32(x);
}

/// Spreads neighbouring numbers evenly over the top bits (Fibonacci hashing).
constexpr U32 scatter(U32 x) { return x * 0x9e3779b9; }

/// Numbers hash to their bit reversal; other keys are names or have a `hash()` of their own.
template <class Key>
constexpr U32 hashOf(const Key& key) {
  if constexpr (requires { key.hash(); }) {
    return key.hash();
  } else if constexpr (requires { key.value(); }) {
    return reverseBits(key.value());
  } else if constexpr (std::is_same_v<Key, String8>) {
    U32 hash = 0;
    for (const char c : key) hash = scatter(std::rotl(hash, 5) ^ static_cast<U8>(c));
    return hash;
  } else {
    return reverseBits(static_cast<U32>(key));
  }
}

template <class Key, class Value>
struct Entry {
  Key key{};
  Value value{};
};

template <class Key, class Value>
class Table {
  using Word = size_t;

 public:
  U32 size() const { return size_; }
  /// Counts insertions and removals, which are what moves entries to other slots.
  U32 changes() const { return changes_; }
  U32 insertions() const { return (changes_ + size_) / 2; }

  const Entry<Key, Value>* entry(const Key& key) const {
    if (size_ == 0) return nullptr;
    size_t slot = homeOf(key);
    // Most entries are at home, and an empty slot holds the default key.
    if (slots_[slot].key == key && !(key == Key())) [[likely]]
      return &slots_[slot];
    for (; isOccupied(slot); ++slot) {
      if (slots_[slot].key == key) return &slots_[slot];
    }
    return nullptr;
  }
  const Value* find(const Key& key) const {
    const Entry<Key, Value>* const found = entry(key);
    return found ? &found->value : nullptr;
  }
  Value* find(const Key& key) { return const_cast<Value*>(std::as_const(*this).find(key)); }

  /// `key` must be absent.
  void insert(Key key, Value value) {
    if (size_ >= homes() / 4 * 3 || isCrowded(key)) grow();
    const size_t slot = placeFor(key);
    const size_t gap = gapFrom(slot);
    std::move_backward(slots_.data() + slot, slots_.data() + gap, slots_.data() + gap + 1);
    slots_[slot] = {std::move(key), std::move(value)};
    occupy(gap);
    ++size_;
    ++changes_;
  }

  /// Removes the entry, if any, and returns its value, which so outlives the table's change.
  Value remove(const Key& key) {
    const Entry<Key, Value>* const found = entry(key);
    if (!found) return {};
    auto slot = static_cast<size_t>(found - slots_.data());
    Value removed = std::move(slots_[slot].value);
    for (; isOccupied(slot + 1) && homeOf(slots_[slot + 1].key) <= slot; ++slot) {
      slots_[slot] = std::move(slots_[slot + 1]);
    }
    slots_[slot] = {};
    occupied_[slot / wordBits] &= ~bitOf(slot);
    --size_;
    ++changes_;
    return removed;
  }

  /// A place in the table, good until the next insertion or removal. It carries the occupied slots
  /// of its neighbourhood along, so that most steps read no memory.
  struct Cursor {
    const Entry<Key, Value>* word = nullptr;  ///< The first of the slots that `rest` stands for.
    Word rest = 0;                            ///< 0 after the last entry.

    const Entry<Key, Value>* entry() const {
      return rest ? word + std::countr_zero(rest) : nullptr;
    }
  };

  Cursor first() const { return firstFrom(0); }
  Cursor next(Cursor cursor) const {
    cursor.rest &= cursor.rest - 1;
    if (cursor.rest) [[likely]]
      return cursor;
    return firstFrom(static_cast<size_t>(cursor.word - slots_.data()) + wordBits);
  }
  /// The first entry that comes after `key`, which needn't be present.
  Cursor firstAfter(const Key& key) const { return size_ ? firstFrom(placeFor(key)) : Cursor(); }

 private:
  static constexpr size_t wordBits = 8 * sizeof(Word);
  /// Slots beyond the last home, for the run that starts there. The last of them stays empty.
  static constexpr size_t spill = 4;
  static constexpr size_t longestGoodRun = 32;
  static constexpr size_t mostHomesPerEntry = 16;

  static Word bitOf(size_t slot) { return Word{1} << slot % wordBits; }

  size_t homes() const { return slots_.empty() ? 0 : size_t{1} << (32 - shift_); }
  size_t homeOf(const Key& key) const { return hashOf(key) >> shift_; }
  bool isOccupied(size_t slot) const { return occupied_[slot / wordBits] >> slot % wordBits & 1; }

  Cursor firstFrom(size_t slot) const {
    Word wanted = ~Word{0} << slot % wordBits;
    for (size_t word = slot / wordBits; word < occupied_.size(); ++word, wanted = ~Word{0}) {
      if (const Word rest = occupied_[word] & wanted) return {&slots_[word * wordBits], rest};
    }
    return {};
  }

  /// The first slot from the key's home on that is empty or holds a later key.
  size_t placeFor(const Key& key) const {
    const U32 hash = hashOf(key);
    size_t slot = hash >> shift_;
    for (; isOccupied(slot); ++slot) {
      const U32 other = hashOf(slots_[slot].key);
      if (hash < other || (hash == other && key < slots_[slot].key)) break;
    }
    return slot;
  }

  size_t gapFrom(size_t slot) const {
    while (isOccupied(slot)) ++slot;
    return slot;
  }

  /// Keys that arrive in iteration order, as when one collection is copied into another, pile up at
  /// the front of a table that is still small. Growing early keeps such a copy linear.
  bool isCrowded(const Key& key) const {
    const size_t home = homeOf(key);
    return gapFrom(home) - home > longestGoodRun && homes() < mostHomesPerEntry * size_;
  }

  void occupy(size_t slot) {
    occupied_[slot / wordBits] |= bitOf(slot);
    if (slot + 1 == slots_.size()) resize(slots_.size() + spill + (slot - homes()));
  }

  void resize(size_t slots) {
    slots_.reserve(slots);  // Exactly so many: `resize` alone would double the allocation.
    slots_.resize(slots);
    occupied_.resize(slots / wordBits + 1);
  }

  void grow() {
    Table bigger;
    bigger.shift_ = shift_ - 1;
    bigger.resize((size_t{1} << (32 - bigger.shift_)) + spill);
    size_t free = 0;
    for (Cursor cursor = first(); cursor.rest; cursor = next(cursor)) {
      auto& entry = const_cast<Entry<Key, Value>&>(*cursor.entry());
      free = std::max(free, bigger.homeOf(entry.key));
      bigger.slots_[free] = std::move(entry);
      bigger.occupy(free++);
    }
    slots_ = std::move(bigger.slots_);
    occupied_ = std::move(bigger.occupied_);
    shift_ = bigger.shift_;
  }

  std::vector<Entry<Key, Value>> slots_;
  std::vector<Word> occupied_;
  U32 shift_ = 31;  // The first `grow` makes four homes.
  U32 size_ = 0;
  U32 changes_ = 0;
};

}  // namespace Mox
