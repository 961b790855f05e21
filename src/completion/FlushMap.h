// Pending MAC flushes seen from one side: the VLANs of each interface, or the interfaces of each
// VLAN. A key with members stands for a flush of each pair; a key without any is wide, and stands
// for one flush of everything on it. So a key that merely loses its last member is removed.
#pragma once

#include <cstddef>
#include <map>
#include <set>

namespace Hardware::KelpTopo {

template <class Key, class Member>
class FlushMap {
 public:
  using Members = std::set<Member>;
  /// The other side, which holds the same pairs.
  using Mirror = FlushMap<Member, Key>;

  bool empty() const { return entries_.empty(); }
  Key firstKey() const { return entries_.begin()->first; }

  bool isWide(Key key) const {
    const auto entry = entries_.find(key);
    return entry != entries_.end() && entry->second.empty();
  }
  std::size_t pairs(Key key) const {
    const auto entry = entries_.find(key);
    return entry == entries_.end() ? 0 : entry->second.size();
  }

  /// Neither side of the pair may be wide.
  void add(Key key, Member member, Mirror& mirror) {
    entries_[key].insert(member);
    mirror.entries_[member].insert(key);
  }

  /// Removes the key, and its pairs from both sides. Returns the members that it had.
  Members take(Key key, Mirror& mirror) {
    auto entry = entries_.extract(key);
    if (!entry) return {};
    for (const Member member : entry.mapped()) {
      auto& keys = mirror.entries_.at(member);
      keys.erase(key);
      if (keys.empty()) mirror.entries_.erase(member);
    }
    return std::move(entry.mapped());
  }

  void widen(Key key, Mirror& mirror) {
    take(key, mirror);
    entries_.try_emplace(key);
  }

 private:
  friend Mirror;

  std::map<Key, Members> entries_;
};

}  // namespace Hardware::KelpTopo
