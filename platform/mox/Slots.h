// What lies behind the attribute macros of Attributes.h; no other code names these classes.
//
// Slots hold their objects as `PtrInterface`, and only the operations that need the real type are
// templates. So a class can declare slots for types that it has only forward-declared.
#pragma once

#include <tuple>

#include "mox/Error.h"
#include "mox/Notifiee.h"
#include "mox/Text.h"
#include "mox/Walk.h"

namespace Mox {

/// `names` is the list of a MOX_ARGUMENTS, of which number `index` differs.
[[noreturn]] void throwArgumentDiffers(std::string_view names, size_t index, const String8& given,
                                       const String8& current);
[[noreturn]] void throwNullParameter(const PtrInterface& owner, const Attribute& attribute);

/// Calls `differs(index, given, current)` for each constructor argument that `object` wasn't built
/// from, in order. Objects compare by identity and values by value.
template <class T, class Differs, class... Args>
void compareArguments(const T& object, const Differs& differs, const Args&... args) {
  if constexpr (sizeof...(Args) > 0) {
    size_t index = 0;
    const auto compare = [&](const auto& given, const auto& current) {
      if (!(plain(current) == plain(given))) differs(index, given, current);
      ++index;
    };
    std::apply([&](const auto&... current) { (compare(args, current), ...); },
               object.moxArguments());
  }
}

template <class T>
inline constexpr bool isPtr = false;
template <class T>
inline constexpr bool isPtr<Ptr<T>> = true;

/// The `xIs` of a plain-valued collection, without the notification. Tells whether one is due.
template <class Key, class Value>
bool assign(Table<Key, Value>& table, const Key& key, Value value) {
  if constexpr (isPtr<Value>) {
    if (!value) return static_cast<bool>(table.remove(key));
  }
  Value* const stored = table.find(key);
  if (!stored) {
    table.insert(key, std::move(value));
    return true;
  }
  if (*stored == value) return false;
  *stored = std::move(value);
  return true;
}

/// Holds one owned object, or none.
class ObjectSlot : protected Slot {
 public:
  ObjectSlot(PtrInterface* owner, Attribute attribute, Holds holds = Holds::objects)
      : Slot(owner, attribute, holds) {}
  ~ObjectSlot();

  template <class T>
  T* get() const {
    return static_cast<T*>(object_.get());
  }

  /// Keeps an object that was built from equal arguments, and replaces any other.
  template <class T, class... Args>
  T* instantiate(Args&&... args) {
    bool keep = static_cast<bool>(object_);
    const auto differs = [&](auto&&...) { keep = false; };
    if (keep) compareArguments(*get<T>(), differs, args...);
    if (!keep) put(make<T>(std::forward<Args>(args)...));
    return get<T>();
  }

  template <class T>
  Ptr<T> remove() {
    return static_cast<T*>(put(nullptr).get());
  }

 protected:
  /// Returns the object that was replaced.
  Ptr<PtrInterface> put(Ptr<PtrInterface> object);

 private:
  void switchAll(Switch operation, bool value) final;
  void clear() final { put(nullptr); }

  Ptr<PtrInterface> object_;
};

/// Holds the reactor on one watched object, or none.
class ReactorSlot final : public ObjectSlot {
 public:
  ReactorSlot(PtrInterface* owner, Attribute attribute)
      : ObjectSlot(owner, attribute, Holds::reactors) {}

  template <class Watched>
  Watched* watched() const {
    const auto* reactor = get<Notifiee>();
    return reactor ? static_cast<Watched*>(reactor->moxNotifier()) : nullptr;
  }

  /// Builds, rebinds or (for null) drops the reactor.
  template <class R, class Watched, class Owner>
  void watch(Watched* object, Owner* owner) {
    if (!object) {
      put(nullptr);
    } else if (const Ptr<R> reactor = get<R>()) {
      reactor->notifierIs(object);
    } else {
      const Ptr<Notifiee> created = make<R>(object, owner);
      put(created);
      created->handleInitialized();
    }
  }
};

/// Holds owned objects by key.
template <class Key>
class ObjectMap : protected Slot {
 public:
  using Storage = Table<Key, Ptr<PtrInterface>>;

  ObjectMap(PtrInterface* owner, Attribute attribute, Holds holds = Holds::objects)
      : Slot(owner, attribute, holds) {}
  ~ObjectMap() {
    for (const auto& entry : entries()) abandon(*entry.value);
  }

  const Storage& table() const { return table_; }

  template <class T>
  T* find(const Key& key) const {
    const auto* stored = table_.find(key);
    return stored ? static_cast<T*>(stored->get()) : nullptr;
  }

  /// Like `find`, but an object built from other arguments is a name-in-use error.
  template <class T, class... Args>
  T* findSame(const Key& key, const Args&... args) const {
    T* const object = find<T>(key);
    if constexpr (sizeof...(Args) > 0) {
      const auto refuse = [](size_t index, const auto& given, const auto& current) {
        throwArgumentDiffers(T::moxArgumentNames, index, toText(given), toText(current));
      };
      if (object) compareArguments(*object, refuse, args...);
    }
    return object;
  }

  /// Replaces the key's object, if it has one.
  void put(const Key& key, const Ptr<PtrInterface>& object) {
    remove<PtrInterface>(key);
    adopt(*object);
    table_.insert(key, object);
  }

  template <class T>
  Ptr<T> remove(const Key& key) {
    const Ptr<PtrInterface> object = table_.remove(key);
    if (object) retire(*object);
    return static_cast<T*>(object.get());
  }

 private:
  auto entries() const {
    return Walk<Key, Ptr<PtrInterface>, Ptr<PtrInterface>, HashOrder>(owner(), table_);
  }

  void switchAll(Switch operation, bool value) final {
    for (const auto& entry : entries()) (*entry.value.*operation)(value);
  }
  void clear() final {
    for (const auto& entry : entries()) remove<PtrInterface>(entry.key);
  }

  Storage table_;
};

/// Holds a reactor per key.
template <class Key>
class ReactorMap final : public ObjectMap<Key> {
 public:
  ReactorMap(PtrInterface* owner, Attribute attribute)
      : ObjectMap<Key>(owner, attribute, Slot::Holds::reactors) {}

  /// Builds or rebinds the key's reactor.
  template <class R, class Watched, class Owner>
  void watch(const Key& key, Watched* object, Owner* owner) {
    if (!object) throwNullParameter(*owner, this->attribute());
    if (const Ptr<R> reactor = this->template find<R>(key)) {
      reactor->notifierIs(object);
    } else {
      const Ptr<Notifiee> created = make<R>(object, owner);
      this->put(key, created);
      created->handleInitialized();
    }
  }
};

}  // namespace Mox
