// One line per attribute declares its storage and its operations, which are named after it. The
// macros only give names; the mechanics are in Slots.h, Table.h and Notifiee.h. They belong in the
// public section of a class derived from `PtrInterface`. The storage of `x` is the member `x_`.
//
// A type that can be watched declares, before its attributes, a `struct Notifiee : Mox::Notifiee`
// with `onX()` for each MOX_ATTRIBUTE and `onX(key)` for each collection. A type without one
// notifies nobody.
//
// Readers return copies, and plain pointers for objects. Operations on objects and reactors are
// templates only so that a forward declaration of the object's class is enough to declare them.
#pragma once

#include "mox/Slots.h"

// NOLINTBEGIN(bugprone-macro-parentheses): the arguments are names and types.

/// A value that the constructor sets, as `x_`, and nothing changes. Read with `x()`.
#define MOX_CONSTANT(x, Type)                                 \
  ::Mox::Plain<Type> x() const { return ::Mox::plain(x##_); } \
  MOX_DETAIL_STORAGE(x, Type const x##_)

/// A value that nobody watches: `x()`, `xIs(value)`. The optional argument is its initial value.
#define MOX_FIELD(x, Type, ...)                               \
  ::Mox::Plain<Type> x() const { return ::Mox::plain(x##_); } \
  void x##Is(Type value) { x##_ = std::move(value); }         \
  MOX_DETAIL_STORAGE(x, Type x##_{__VA_ARGS__})

/// A field that also has `xInc(amount)`.
#define MOX_COUNTER(x, Type)                   \
  void x##Inc(Type amount) { x##_ += amount; } \
  MOX_FIELD(x, Type)

/// A value whose `xIs(value)` notifies `onX()` when it changes.
#define MOX_ATTRIBUTE(x, X, Type, ...)                                            \
  ::Mox::Plain<Type> x() const { return ::Mox::plain(x##_); }                     \
  void x##Is(Type value) {                                                        \
    if (value == x##_) return;                                                    \
    x##_ = std::move(value);                                                      \
    ::Mox::notify(*this, x##Attribute, [](auto& notifiee) { notifiee.on##X(); }); \
  }                                                                               \
  MOX_DETAIL_STORAGE(x, Type x##_{__VA_ARGS__})

/// The accessors of what the constructor was given (for an entry of a collection: after its key),
/// which the owner's `xIs` compares with its own arguments: `MOX_ARGUMENTS(fapId(), topo())`.
#define MOX_ARGUMENTS(...)                                           \
  auto moxArguments() const { return std::make_tuple(__VA_ARGS__); } \
  static constexpr const char* moxArgumentNames = #__VA_ARGS__

/// For a class whose constructor takes one comparable `struct Inputs`: keeps that as `inputs_`.
#define MOX_INPUTS()                               \
  const Inputs& inputs() const { return inputs_; } \
  MOX_ARGUMENTS(inputs());                         \
                                                   \
 private:                                          \
  const Inputs inputs_;                            \
                                                   \
 public:                                           \
  static_assert(true)

/// Reads one member of `inputs_` as `x()`.
#define MOX_INPUT(x)                                                              \
  ::Mox::Plain<decltype(Inputs::x)> x() const { return ::Mox::plain(inputs_.x); } \
  static_assert(true)

/// A collection of plain values, walked in ascending order of the key's hash (see Table.h).
///
///   x(key)            the value; the type's default when absent
///   xHas(key), xs()   presence, and the number of entries
///   xIs(key, value)   creates or updates, and notifies of a change; a null `Ptr` deletes
///   newX(key, value)  the same without notifying
///   xDel(key)         removes, notifies and returns the value; nothing when absent
///   xDelAll()         `xDel` of each key
///   xNotify(key)      delivers `onX(key)`
///   xIterator()       for (const auto& [key, value] : ...), safe against changes (see Walk.h)
///   xKeys()           for (const auto key : ...), likewise
#define MOX_VALUES(x, X, Key, Value) MOX_DETAIL_VALUES(x, X, Key, Value, ::Mox::HashOrder)
/// The same, walked in ascending order of the key itself.
#define MOX_ORDERED_VALUES(x, X, Key, Value) \
  MOX_DETAIL_VALUES(x, X, Key, Value, ::Mox::AscendingOrder)

/// A collection of objects that it builds as `Type(key, arguments...)` and owns. They have their
/// notifications on while they are in it, and an entity has the owner as its parent. It has the
/// operations of MOX_VALUES, but for:
///
///   x(key)                  the object, or null
///   xIs(key, arguments...)  the object, built and notified if absent; one that was built from
///                           other arguments (see MOX_ARGUMENTS) is a name-in-use error
///   newX(key, arguments...) builds and inserts without notifying
///   xAdd(key, object)       inserts, or replaces by, an object filled beforehand, and notifies
#define MOX_OBJECTS(x, X, Key, Type) MOX_DETAIL_OBJECTS(x, X, Key, Type, ::Mox::HashOrder)
/// The same, walked in ascending order of the key itself.
#define MOX_ORDERED_OBJECTS(x, X, Key, Type) \
  MOX_DETAIL_OBJECTS(x, X, Key, Type, ::Mox::AscendingOrder)

/// One owned object or none: a child entity, a state machine, a record.
///
///   x()                the object, or null
///   xIs(arguments...)  keeps an object built from equal arguments, else builds one in its place
///   xDel()             silences the object, cuts it loose and returns it
#define MOX_OWNED(x, Type)                                   \
  template <class T = Type>                                  \
  T* x() const {                                             \
    return x##_.get<T>();                                    \
  }                                                          \
  template <class T = Type, class... Args>                   \
  T* x##Is(Args&&... args) {                                 \
    return x##_.instantiate<T>(std::forward<Args>(args)...); \
  }                                                          \
  template <class T = Type>                                  \
  ::Mox::Ptr<T> x##Del() {                                   \
    return x##_.remove<T>();                                 \
  }                                                          \
  MOX_DETAIL_STORAGE(x, ::Mox::ObjectSlot x##_{this, x##Attribute})

/// An object that is held through a reactor of class `R` (see Reactor.h).
///
///   x()           the watched object, or null
///   xIs(object)   builds the reactor, points it at another object, or drops it for null
///   xDel()        drops the reactor and returns what it watched
///   xReactor()    the reactor itself
#define MOX_REACTOR(x, R, Watched)                                \
  template <class W = Watched>                                    \
  W* x() const {                                                  \
    return x##_.watched<W>();                                     \
  }                                                               \
  template <class T = R, class W = Watched>                       \
  void x##Is(const std::type_identity_t<::Mox::Ptr<W>>& object) { \
    x##_.watch<T>(object.get(), this);                            \
  }                                                               \
  template <class W = Watched>                                    \
  ::Mox::Ptr<W> x##Del() {                                        \
    ::Mox::Ptr<W> object = x<W>();                                \
    x##_.remove<::Mox::PtrInterface>();                           \
    return object;                                                \
  }                                                               \
  template <class T = R>                                          \
  T* x##Reactor() const {                                         \
    return x##_.get<T>();                                         \
  }                                                               \
  MOX_DETAIL_STORAGE(x, ::Mox::ReactorSlot x##_{this, x##Attribute})

/// A reactor of class `R` per entry of somebody else's collection.
///
///   x(key)                the reactor, or null
///   xIs(key, object)      builds or rebinds the key's reactor; a null object is a range error
///   xDel(key), xDelAll()  drop reactors, each after its `doCleanup`
///   xFollow(key, object)  `xIs`, or `xDel` for null: the answer to the collection's notification
///   xFollowAll(walk)      one reactor for each entry of an `Iterator()`, and no others
///   xs(), xHas(key), xIterator(), xKeys()
#define MOX_REACTORS(x, Key, R, Watched)                                                    \
  template <class T = R>                                                                    \
  T* x(const Key& key) const {                                                              \
    return x##_.template find<T>(key);                                                      \
  }                                                                                         \
  template <class T = R>                                                                    \
  void x##Is(const Key& key, Watched* object) {                                             \
    x##_.template watch<T>(key, object, this);                                              \
  }                                                                                         \
  void x##Del(const Key& key) { x##_.template remove<::Mox::PtrInterface>(key); }           \
  template <class T = R>                                                                    \
  void x##Follow(const Key& key, Watched* object) {                                         \
    object ? x##Is<T>(key, object) : x##Del(key);                                           \
  }                                                                                         \
  template <class Walk, class T = R>                                                        \
  void x##FollowAll(const Walk& walk) {                                                     \
    for (const auto& entry : walk) x##Is<T>(entry.key, entry.value.get());                  \
    for (const Key& key : x##Keys()) {                                                      \
      if (!walk.contains(key)) x##Del(key);                                                 \
    }                                                                                       \
  }                                                                                         \
  template <class T = R>                                                                    \
  MOX_DETAIL_OBJECT_WALK(Key, T, ::Mox::HashOrder)                                          \
  x##Iterator() const {                                                                     \
    return {*this, x##_.table()};                                                           \
  }                                                                                         \
  MOX_DETAIL_KEYED(x, Key, ::Mox::Ptr<::Mox::PtrInterface>, x##_.table(), ::Mox::HashOrder) \
  MOX_DETAIL_STORAGE(x, ::Mox::ReactorMap<Key> x##_{this, x##Attribute})

#define MOX_DETAIL_STORAGE(x, ...)                                                    \
  static constexpr ::Mox::Attribute x##Attribute{                                     \
      decltype(moxLastAttribute(::Mox::HighestRank()))::value + 1, #x};               \
  static ::Mox::Rank<x##Attribute.id> moxLastAttribute(::Mox::Rank<x##Attribute.id>); \
                                                                                      \
 private:                                                                             \
  __VA_ARGS__;                                                                        \
                                                                                      \
 public:                                                                              \
  static_assert(true)

#define MOX_DETAIL_KEYED(x, Key, Stored, table, Order)                                        \
  U32 x##s() const { return table.size(); }                                                   \
  bool x##Has(const Key& key) const { return table.find(key) != nullptr; }                    \
  ::Mox::Walk<Key, Stored, ::Mox::KeysOnly, Order> x##Keys() const { return {*this, table}; } \
  template <class K = Key>                                                                    \
  void x##DelAll() {                                                                          \
    for (const K& key : x##Keys()) x##Del(key);                                               \
  }

#define MOX_DETAIL_NOTIFY(x, X, Key)                                                  \
  void x##Notify(const Key& key) const {                                              \
    ::Mox::notify(*this, x##Attribute, [&](auto& notifiee) { notifiee.on##X(key); }); \
  }

#define MOX_DETAIL_OBJECT_WALK(Key, T, Order) \
  ::Mox::Walk<Key, ::Mox::Ptr<::Mox::PtrInterface>, ::Mox::Ptr<T>, Order>

#define MOX_DETAIL_VALUES(x, X, Key, Value, Order)                                         \
  ::Mox::Plain<Value> x(const Key& key) const {                                            \
    const auto* stored = x##_.find(key);                                                   \
    return stored ? ::Mox::plain(*stored) : ::Mox::Plain<Value>();                         \
  }                                                                                        \
  void x##Is(const Key& key, Value value) {                                                \
    if (::Mox::assign(x##_, key, std::move(value))) x##Notify(key);                        \
  }                                                                                        \
  void new##X(const Key& key, Value value) { ::Mox::assign(x##_, key, std::move(value)); } \
  Value x##Del(const Key& key) {                                                           \
    const U32 before = x##_.size();                                                        \
    Value removed = x##_.remove(key);                                                      \
    if (x##_.size() != before) x##Notify(key);                                             \
    return removed;                                                                        \
  }                                                                                        \
  ::Mox::Walk<Key, Value, Value, Order> x##Iterator() const { return {*this, x##_}; }      \
  MOX_DETAIL_NOTIFY(x, X, Key)                                                             \
  MOX_DETAIL_KEYED(x, Key, Value, x##_, Order)                                             \
  MOX_DETAIL_STORAGE(x, ::Mox::Table<Key, Value> x##_)

#define MOX_DETAIL_OBJECTS(x, X, Key, Type, Order)                                 \
  template <class T = Type>                                                        \
  T* x(const Key& key) {                                                           \
    return x##_.template find<T>(key);                                             \
  }                                                                                \
  template <class T = Type>                                                        \
  const T* x(const Key& key) const {                                               \
    return x##_.template find<T>(key);                                             \
  }                                                                                \
  template <class T = Type, class... Args>                                         \
  ::Mox::Ptr<T> new##X(const Key& key, Args&&... args) {                           \
    auto object = ::Mox::make<T>(key, std::forward<Args>(args)...);                \
    x##_.put(key, object);                                                         \
    return object;                                                                 \
  }                                                                                \
  template <class T = Type, class... Args>                                         \
  ::Mox::Ptr<T> x##Is(const Key& key, Args&&... args) {                            \
    if (T* object = x##_.template findSame<T>(key, args...)) return object;        \
    auto object = new##X<T>(key, std::forward<Args>(args)...);                     \
    x##Notify(key);                                                                \
    return object;                                                                 \
  }                                                                                \
  template <class T = Type>                                                        \
  void x##Add(const Key& key, const std::type_identity_t<::Mox::Ptr<T>>& object) { \
    x##_.put(key, object);                                                         \
    x##Notify(key);                                                                \
  }                                                                                \
  template <class T = Type>                                                        \
  ::Mox::Ptr<T> x##Del(const Key& key) {                                           \
    auto removed = x##_.template remove<T>(key);                                   \
    if (removed) x##Notify(key);                                                   \
    return removed;                                                                \
  }                                                                                \
  template <class T = Type>                                                        \
  MOX_DETAIL_OBJECT_WALK(Key, T, Order)                                            \
  x##Iterator() {                                                                  \
    return {*this, x##_.table()};                                                  \
  }                                                                                \
  template <class T = Type>                                                        \
  MOX_DETAIL_OBJECT_WALK(Key, const T, Order)                                      \
  x##Iterator() const {                                                            \
    return {*this, x##_.table()};                                                  \
  }                                                                                \
  MOX_DETAIL_NOTIFY(x, X, Key)                                                     \
  MOX_DETAIL_KEYED(x, Key, ::Mox::Ptr<::Mox::PtrInterface>, x##_.table(), Order)   \
  MOX_DETAIL_STORAGE(x, ::Mox::ObjectMap<Key> x##_{this, x##Attribute})

// NOLINTEND(bugprone-macro-parentheses)
