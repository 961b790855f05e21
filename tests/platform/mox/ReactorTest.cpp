/*
 * Checks how reactors are bound to a notifier, called, switched off and cleaned up. A Room watches
 * Lamps through a single reactor, a keyed collection of them and an owned child room. The handlers
 * write lines such as "1a level", for room 1 and lamp a, into one shared log, so its order shows
 * the order of delivery. A room's `once` action lets a test change bindings in the middle of a
 * delivery.
 */
#include "mox/Mox.h"
#include "support/Checks.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Lamp : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onLevel() {}
  };

  using Entity::Entity;

  MOX_ATTRIBUTE(level, Level, U32);
  // The level differs from the one before, so a flicker is certain to be a change that reactors
  // hear.
  void flicker() { levelIs(level() + 1); }
};

struct Shelf : Mox::PtrInterface {
  MOX_OBJECTS(lamp, Lamp, Mox::Name, Lamp);
};

using Log = std::vector<std::string>;

class Room : public Mox::PtrInterface {
 public:
  struct MoxLamp final : Mox::Reactor<const Lamp, Room> {
    using Reactor::Reactor;
    void onLevel() override {
      note("level");
      // Taken out before it runs, so a nested delivery to the same room cannot run the action
      // again.
      if (const auto action = std::exchange(owner().once, nullptr)) action();
    }
    void onIsNondestructing() override { note("nondestructing"); }
    void onZeroReferences() override { note("unreferenced"); }
    void handleInitialized() override { note("new"); }
    void handleRebind() override { note("rebind"); }
    // Tells whether the reactor goes because its room is being destroyed or while the room lives
    // on.
    void doCleanup() override { note(owner().moxBeingDestroyed() ? "teardown" : "cleanup"); }
    void note(const char* event) {
      owner().log()->push_back(Mox::join({owner().id(), name(), " ", event}));
    }
  };

  Room(int id, Log* log) : id_(id), log_(log) {}

  MOX_CONSTANT(id, int);
  MOX_CONSTANT(log, Log*);
  MOX_ARGUMENTS(id(), log());
  MOX_REACTOR(lamp, MoxLamp, const Lamp);
  MOX_REACTORS(spot, Mox::Name, MoxLamp, const Lamp);
  MOX_OWNED(closet, Room);

  std::function<void()> once;
};

struct Reactor : testing::Test {
  Mox::Ptr<Room> roomWith(int id, const Mox::Ptr<Lamp>& lamp) {
    auto room = Mox::make<Room>(id, &log);
    room->hasNotificationActiveIs(true);
    room->lampIs(lamp);
    // Drops the "new" line from the binding, so tests start with an empty log.
    log.clear();
    return room;
  }
  Log heard() { return std::exchange(log, {}); }

  // Rooms write here through a plain pointer, even during their teardown, so the log must outlive
  // them.
  Log log;
  const Mox::Ptr<Lamp> a = Mox::make<Lamp>("a");
  const Mox::Ptr<Lamp> b = Mox::make<Lamp>("b");
};

TEST_F(Reactor, HearsOnlyChanges) {
  const auto room = roomWith(1, a);
  // A level starts at 0, so this is no change.
  a->levelIs(0);
  a->levelIs(1);
  a->levelIs(1);
  EXPECT_THAT(heard(), ElementsAre("1a level"));

  // The first value equals the state at the start and the last repeats the one before, which
  // leaves one change to hear.
  for (const bool nondestructing : {false, true, true}) a->isNondestructingIs(nondestructing);
  a->zeroReferencesIs(false);
  EXPECT_THAT(heard(), ElementsAre("1a nondestructing", "1a unreferenced"));
}

TEST_F(Reactor, WhoIsCalledIsSettledWhenTheDeliveryStarts) {
  const auto first = roomWith(1, a);
  auto released = roomWith(2, a);
  const auto unregistered = roomWith(3, a);
  const auto zombie = roomWith(4, a);
  const auto late = roomWith(5, nullptr);
  // Runs inside the first of four handlers. Room 2 is destroyed and room 4 made a zombie, so
  // neither is called; room 3 is switched off but still hears this delivery; room 5 joins too late
  // for it.
  first->once = [&] {
    released = nullptr;
    unregistered->hasNotificationActiveIs(false);
    zombie->moxDoZombieReactors(true);
    late->lampIs(a);
  };
  a->flicker();
  EXPECT_THAT(heard(), ElementsAre("1a level", "2a teardown", "4a cleanup", "5a new", "3a level"));
  // Now the switch on room 3 has taken effect and room 5 is on the list.
  a->flicker();
  EXPECT_THAT(heard(), ElementsAre("1a level", "5a level"));
}

TEST_F(Reactor, NestedDeliveryRunsToItsEndInsideTheHandler) {
  const auto first = roomWith(1, a);
  const auto second = roomWith(2, a);
  const auto third = roomWith(3, b);
  first->once = [&] { b->flicker(); };
  a->flicker();
  // Lamp b's delivery finishes within the handler of room 1, before room 2 hears about lamp a.
  EXPECT_THAT(heard(), ElementsAre("1a level", "3b level", "2a level"));
}

TEST_F(Reactor, ErrorInAHandlerIsReportedAndTheNextIsStillCalled) {
  const auto first = roomWith(1, a);
  const auto second = roomWith(2, a);
  first->once = [] { Mox::throwRangeException("too bright"); };
  a->flicker();
  EXPECT_THAT(heard(), ElementsAre("1a level", "2a level"));
  // The report names the reactor and the notification before the message of the exception.
  EXPECT_THAT(Support::takeHandlerError(), testing::EndsWith("MoxLamp: level: too bright"));
}

TEST_F(Reactor, RebindingMovesItToTheEndOfTheOtherList) {
  const auto first = roomWith(1, a);
  const auto second = roomWith(2, b);
  // Room 1 leaves lamp a, so the first flicker is not heard, and it joins lamp b behind room 2.
  first->lampIs(b);
  a->flicker();
  b->flicker();
  EXPECT_THAT(heard(), ElementsAre("1b rebind", "2b level", "1b level"));

  // The plain setter accepts an object of another type, and the typed accessor then gives null.
  first->lampReactor()->notifierIs(second.get());
  EXPECT_EQ(first->lamp(), nullptr) << "a room is no lamp";
}

TEST_F(Reactor, SwitchReachesChildMachinesButTheZombieStateOnlyReactors) {
  const auto room = roomWith(1, a);
  room->spotIs("b", b.get());
  // A child room with its own reactor on lamp a, to tell what reaches child machines from what
  // reaches just reactors.
  room->closetIs(2, &log)->lampIs(a);
  heard();

  // Silences the room's own reactors, those in the collection and the child room.
  room->hasNotificationActiveIs(false);
  a->flicker();
  b->flicker();
  EXPECT_THAT(heard(), IsEmpty());

  room->hasNotificationActiveIs(true);
  room->moxDoZombieReactors(true);
  a->flicker();
  // Both reactors of room 1 are cleaned up, while the child room still hears lamp a.
  EXPECT_THAT(heard(), ElementsAre("1a cleanup", "1b cleanup", "2a level"));

  // Leaving the zombie state binds the reactors again, without a second "new".
  room->moxDoZombieReactors(false);
  b->flicker();
  EXPECT_THAT(heard(), ElementsAre("1b level"));
}

TEST_F(Reactor, CollectionOfReactorsFollowsItsSource) {
  Shelf shelf;
  shelf.lampAdd("b", b);
  const auto room = roomWith(1, nullptr);
  room->spotIs("a", a.get());
  // Makes the keys match the shelf: "b" is added first, and then "a", which the shelf lacks, is
  // removed.
  room->spotFollowAll(shelf.lampIterator());
  EXPECT_THAT(heard(), ElementsAre("1a new", "1b new", "1a cleanup"));
  EXPECT_RAISES(room->spotIs("c", nullptr), Mox::RangeException,
                testing::StartsWith("null _spot parameter to mutator for "));
}

}  // namespace
