/*
 * Checks the collections that entities are declared with and the hash table tested on its own.
 * Card has one collection of each kind, and Watcher writes down its notifications, so tests can
 * compare calls with what was heard. The table tests walk while entries come and go, comparing
 * with a std::map, and then look at sorting cost and colliding keys.
 */
#include <map>
#include <random>

#include "mox/Mox.h"
#include "support/Checks.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Port : public Mox::Entity {
 public:
  Port(U32 number, U32 speed, bool up) : number_(number), speed_(speed), up_(up) {}

  MOX_CONSTANT(number, U32);
  MOX_CONSTANT(speed, U32);
  MOX_CONSTANT(up, bool);
  MOX_ARGUMENTS(speed(), up());
};

class Card : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onFlag(U32) {}
    virtual void onPort(U32) {}
    virtual void onSorted(U32) {}
    virtual void onLink(U32) {}
  };

  using Entity::Entity;

  MOX_VALUES(flag, Flag, U32, bool);
  MOX_OBJECTS(port, Port, U32, Port);
  MOX_ORDERED_VALUES(sorted, Sorted, U32, U32);
  MOX_VALUES(link, Link, U32, Mox::Ptr<Port>);
  MOX_OWNED(spare, Mox::Entity);
};

/// Notes each notification, and whether the entry was there at that moment.
struct Watcher : Mox::Reactor<Card, Card> {
  using Reactor::Reactor;
  void onFlag(U32 key) override { note(key, notifier()->flagHas(key)); }
  void onPort(U32 key) override { note(key, notifier()->portHas(key)); }
  void onLink(U32 key) override { note(key, notifier()->linkHas(key)); }
  // "+1" means that entry 1 was there during the notification, whether new or changed; "-1" that
  // it was already gone.
  void note(U32 key, bool present) { heard.push_back(Mox::join({present ? "+" : "-", key})); }

  std::vector<std::string> heard;
};

template <class Walk>
std::vector<U32> listOf(const Walk& keys) {
  std::vector<U32> list;
  for (const U32 key : keys) list.push_back(key);
  return list;
}

struct Collection : testing::Test {
  const Mox::Ptr<Card> card = Mox::make<Card>("card");
  const Mox::Ptr<Watcher> watcher = Mox::make<Watcher>(card.get(), nullptr);
};

TEST_F(Collection, IteratesInBitReversedOrAscendingOrder) {
  for (U32 key = 0; key <= 8; ++key) {
    card->flagIs(key, true);
    card->sortedIs(8 - key, key);
  }
  // Keys sort by their bits read from the lowest up: all even keys precede the odd ones, and 8
  // comes right after 0.
  EXPECT_THAT(listOf(card->flagKeys()), ElementsAre(0, 8, 4, 2, 6, 1, 5, 3, 7));
  EXPECT_THAT(listOf(card->sortedKeys()), ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8));
}

TEST_F(Collection, NotifiesCreationChangeAndRemovalAndNothingElse) {
  card->flagIs(1, false);
  card->flagIs(1, false);
  card->flagIs(1, true);
  card->newFlag(2, true);
  EXPECT_FALSE(card->flagDel(3));
  card->flagDelAll();
  // The creation and the change to true are heard; the equal write, newFlag and the deletion of a
  // missing key are silent. Emptying follows the walk order, so 2 goes before 1.
  EXPECT_THAT(watcher->heard, ElementsAre("+1", "+1", "-2", "-1"));
}

TEST_F(Collection, NullPointerDeletesItsEntry) {
  // Null for a missing entry is no change, and neither is the same pointer again two lines below.
  card->linkIs(1, nullptr);
  card->linkIs(1, Mox::make<Port>(1, 10, true));
  card->linkIs(1, card->link(1));
  card->linkIs(1, nullptr);
  EXPECT_THAT(watcher->heard, ElementsAre("+1", "-1"));
}

TEST_F(Collection, ObjectIsBuiltOnceAndIsAChildWhileItIsIn) {
  const Mox::Ptr<Port> port = card->portIs(1, 10U, true);
  // Equal arguments return the existing object; a differing one is an error and does not replace
  // it.
  EXPECT_EQ(card->portIs(1, 10U, true), port);
  EXPECT_EQ(port->parent(), card.get());
  EXPECT_EQ(port->parentAttrId(), 259);
  EXPECT_RAISES(
      card->portIs(1, 10U, false), Mox::NameInUseException,
      "Reinstantiating the pointer interface where constructor parameter attribute _up has "
      "a different value of 0 than the current value of 1 not allowed");
  // The port is already in the collection under key 1, so it cannot be added under a second key.
  EXPECT_STOPS(card->portAdd(2, port), "t->fwkHmNext() == 0");

  EXPECT_EQ(card->portDel(1), port);
  EXPECT_EQ(port->parent(), nullptr);
  EXPECT_THAT(watcher->heard, ElementsAre("+1", "-1"));
}

TEST_F(Collection, OwnedObjectIsKeptForEqualArgumentsAndElseReplaced) {
  // Held here so that the object outlives its replacement and its cleared parent can be checked.
  const Mox::Ptr<Mox::Entity> first = card->spareIs("a");
  EXPECT_EQ(card->spareIs("a"), first);
  EXPECT_EQ(card->spareIs("b")->parent(), card.get());
  EXPECT_EQ(first->parent(), nullptr);
}

TEST_F(Collection, WalkKeepsTheEntryInHandAlive) {
  card->portIs(1, 10U, true);
  for (const auto& [key, port] : card->portIterator()) {
    card->portDel(key);
    // The collection has let go of the port by now, so the walk itself must still hold it.
    EXPECT_EQ(port->speed(), 10U);
  }
  EXPECT_THAT(listOf(card->portKeys()), IsEmpty());
}

/// Walks while inserting and deleting at random; `rank` gives the order that the walk must keep.
template <template <class, class> class Order>
void walkUnderChanges(U32 stride, U32 (*rank)(U32)) {
  std::mt19937 random(stride);
  const Mox::PtrInterface owner;
  Mox::Table<U32, U32> table;
  // Maps rank to key, so that iterating the map gives the order expected of the walk; two keys
  // must therefore never share a rank.
  std::map<U32, U32> model;
  const auto change = [&] {
    // The largest product, 499 * 0x7fffff, still fits in 32 bits, so the 500 possible keys stay
    // distinct.
    const auto key = static_cast<U32>(random() % 500 * stride);
    // Toggles the key: one that is present is removed and a missing one inserted, with key + 1 as
    // its value.
    if (model.erase(rank(key))) {
      ASSERT_EQ(table.remove(key), key + 1);
      return;
    }
    ASSERT_EQ(table.find(key), nullptr);
    table.insert(key, key + 1);
    model[rank(key)] = key;
  };
  for (int round = 0; round < 20; ++round) {
    change();
    auto expected = model.begin();
    for (const auto& [key, value] : Mox::Walk<U32, U32, U32, Order>(owner, table)) {
      ASSERT_NE(expected, model.end());
      ASSERT_EQ(key, expected->second);
      ASSERT_EQ(value, key + 1);
      // Up to two changes per step, which may delete the entry in hand or add one ahead of or
      // behind it.
      for (auto n = random() % 3; n > 0; --n) change();
      // Looked up afresh, since the changes may have erased the element the iterator stood on;
      // upper_bound works even when the current key is gone.
      expected = model.upper_bound(rank(key));
    }
    ASSERT_EQ(expected, model.end());
    ASSERT_EQ(table.size(), model.size());
  }
}

TEST(Table, WalkSurvivesAnyChangeAlsoWhenKeysCollide) {
  // With the larger strides all keys have the same low bits, and so the same home.
  for (const U32 stride : {1U, 16U, 1U << 20, 0x7fffffU}) {
    walkUnderChanges<Mox::HashOrder>(stride, Mox::reverseBits);
    walkUnderChanges<Mox::AscendingOrder>(stride, [](U32 key) { return key; });
  }
}

struct CountingKey {
  // Shared by all keys, so comparisons made on copies inside the table or the walk are counted
  // too.
  static inline int comparisons = 0;
  U32 number = 0;

  U32 value() const { return number; }
  bool operator==(const CountingKey&) const = default;
  bool operator<(const CountingKey& other) const {
    ++comparisons;
    return number < other.number;
  }
};

TEST(Table, EmptyingItInAscendingOrderCostsOneSort) {
  constexpr U32 keys = 1000;
  const Mox::PtrInterface owner;
  Mox::Table<CountingKey, bool> table;
  for (U32 number = 0; number < keys; ++number) table.insert({number}, true);
  using Keys = Mox::Walk<CountingKey, bool, Mox::KeysOnly, Mox::AscendingOrder>;
  for (const CountingKey& key : Keys(owner, table)) table.remove(key);
  EXPECT_EQ(table.size(), 0U);
  // One sort of 1000 keys takes roughly 10,000 comparisons, well below 50,000; sorting again after
  // each removal would take millions.
  EXPECT_LT(CountingKey::comparisons, 50 * keys);
}

TEST(Table, RunAtTheLastHomeSpillsOver) {
  Mox::Table<U32, U32> table;
  // The low 20 bits are all ones, so the keys share the last home and the run has to continue past
  // it.
  for (U32 i = 0; i < 300; ++i) table.insert(i << 20 | 0xfffff, i);
  // Removed in the order of insertion, so the remaining keys must still be found after those
  // before them have gone.
  for (U32 i = 0; i < 300; ++i) EXPECT_EQ(table.remove(i << 20 | 0xfffff), i);
}

}  // namespace
