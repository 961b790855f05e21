// Walks over a collection, for range-based `for`, that survive whatever the loop's body does.
//
// A walk keeps the collection's owner alive, and a copy of the current entry, which keeps a counted
// value alive. After a change it goes on with the first entry that comes after the current key.
#pragma once

#include <iterator>

#include "mox/PtrInterface.h"
#include "mox/Table.h"

namespace Mox {

/// Visits entries in the table's own order. One inserted ahead of the walk is visited.
template <class Key, class Stored>
class HashOrder {
 public:
  explicit HashOrder(const Table<Key, Stored>& table) : table_(&table) {}

  const Entry<Key, Stored>* first() { return moveTo(table_->first()); }
  [[gnu::always_inline]] const Entry<Key, Stored>* after(const Key& key) {
    if (changes_ == table_->changes()) [[likely]]
      return moveTo(table_->next(cursor_));
    // With a copy of the key, the walk never has its address taken and can stay in registers.
    return moveTo(table_->firstAfter(Key(key)));
  }

 private:
  using Cursor = typename Table<Key, Stored>::Cursor;

  const Entry<Key, Stored>* moveTo(Cursor cursor) {
    cursor_ = cursor;
    changes_ = table_->changes();
    return cursor.entry();
  }

  const Table<Key, Stored>* table_;
  Cursor cursor_;
  U32 changes_ = 0;
};

/// Visits entries in ascending order of their keys, at the cost of a sort when the walk starts and
/// after each insertion.
template <class Key, class Stored>
class AscendingOrder {
 public:
  explicit AscendingOrder(const Table<Key, Stored>& table) : table_(&table) {}

  const Entry<Key, Stored>* first() { return sortAfter(nullptr); }
  const Entry<Key, Stored>* after(const Key& key) {
    return insertions_ == table_->insertions() ? take() : sortAfter(&key);
  }

 private:
  const Entry<Key, Stored>* sortAfter(const Key* key) {
    insertions_ = table_->insertions();
    rest_.clear();
    HashOrder<Key, Stored> all(*table_);
    for (const auto* entry = all.first(); entry; entry = all.after(entry->key)) {
      if (!key || *key < entry->key) rest_.push_back(entry->key);
    }
    std::sort(rest_.rbegin(), rest_.rend());
    return take();
  }

  /// Passes over the keys that have been removed since the sort.
  const Entry<Key, Stored>* take() {
    const Entry<Key, Stored>* entry = nullptr;
    for (; !entry && !rest_.empty(); rest_.pop_back()) entry = table_->entry(rest_.back());
    return entry;
  }

  const Table<Key, Stored>* table_;
  /// The keys still to come, the next one last.
  std::vector<Key> rest_;
  U32 insertions_ = 0;
};

/// As the `Value` of a walk: it yields keys, not entries.
struct KeysOnly {};

/// `Value` is what the walk shows of a `Stored` value: the same, or a `Ptr` to its real type.
template <class Key, class Stored, class Value, template <class, class> class Order>
class Walk {
 public:
  class Iterator {
   public:
    [[gnu::always_inline]] explicit Iterator(const Table<Key, Stored>& table) : order_(table) {
      load(order_.first());
    }

    const auto& operator*() const {
      if constexpr (std::is_same_v<Value, KeysOnly>) {
        return current_.key;
      } else {
        return current_;
      }
    }
    [[gnu::always_inline]] void operator++() { load(order_.after(current_.key)); }
    bool operator==(std::default_sentinel_t) const { return atEnd_; }

   private:
    [[gnu::always_inline]] void load(const Entry<Key, Stored>* entry) {
      atEnd_ = entry == nullptr;
      if (atEnd_) return;
      if constexpr (std::is_same_v<Value, KeysOnly>) {
        current_.key = entry->key;
      } else if constexpr (std::is_same_v<Value, Stored>) {
        current_ = {entry->key, entry->value};
      } else {
        current_ = {entry->key, static_cast<Plain<Value>>(entry->value.get())};
      }
    }

    Order<Key, Stored> order_;
    Entry<Key, Value> current_;
    bool atEnd_ = false;
  };

  Walk(const PtrInterface& owner, const Table<Key, Stored>& table)
      : owner_(&owner), table_(&table) {}

  Iterator begin() const { return Iterator(*table_); }
  std::default_sentinel_t end() const { return {}; }
  bool contains(const Key& key) const { return table_->find(key) != nullptr; }

 private:
  Ptr<const PtrInterface> owner_;
  const Table<Key, Stored>* table_;
};

}  // namespace Mox
