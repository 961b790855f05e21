// A shape says, once, how a type looks in a document; checking, applying and printing all follow
// from it. Small shapes combine into the shape of a whole entity.
//
// Reading checks a piece of JSON and turns it into a patch, and touches nothing. A patch can't
// fail, no longer needs the JSON, and can be applied any number of times, as it is for a range of
// VLANs.
#pragma once

#include <algorithm>
#include <map>

#include "bridging/VlanId.h"
#include "kelpsim/documents/Json.h"
#include "kelpsim/documents/JsonWriter.h"
#include "mox/Ptr.h"

/// A function that calls the method `name` of its first argument with the others.
#define SIM_METHOD(name) \
  [](auto& entity, const auto&... arguments) { return entity.name(arguments...); }

namespace Sim {

using Layout = JsonWriter::Layout;

template <class T>
using Patch = std::function<void(T&)>;

template <class T>
struct Shape {
  /// JSON's null gives the patch that resets a `T`.
  std::function<Patch<T>(const Json&)> read;
  std::function<void(const T&, JsonWriter&)> print;
  Layout layout = Layout::word;
  /// Whether the value stands for none, and so is left out of a record.
  std::function<bool(const T&)> isNone = [](const T&) { return false; };
};

/// A member of the JSON object that stands for an `E`.
template <class E>
struct Field {
  std::string name;
  Shape<E> shape;
};

template <class T>
Patch<T> inTurn(std::vector<Patch<T>> patches) {
  return [patches = std::move(patches)](T& target) {
    for (const Patch<T>& patch : patches) patch(target);
  };
}

/// A value that is replaced whole. `parse(json)` gives it, and `print(value, writer)` prints it.
template <class V, class Parse, class Print>
Shape<V> scalar(Parse parse, Print print, V initial = V()) {
  const auto read = [=](const Json& json) -> Patch<V> {
    return [value = json.isNull() ? initial : V(parse(json))](V& target) { target = value; };
  };
  return {read, print};
}

/// The same shape, but not printed while the value is `none`.
template <class V>
Shape<V> omittedIf(std::type_identity_t<V> none, Shape<V> shape) {
  shape.isNone = [none](const V& value) { return value == none; };
  return shape;
}

/// An object with fixed members. They take effect in the order of `fields`, whatever the text's.
template <class E>
Shape<E> record(const std::vector<Field<E>>& fields) {
  const auto read = [fields](const Json& json) {
    const Json::Object none;
    const Json::Object& members = json.isNull() ? none : json.members();
    for (const Json::Member& member : members) {
      const auto named = [&](const Field<E>& field) { return field.name == member.key; };
      within(member.key, [&] {
        if (std::none_of(fields.begin(), fields.end(), named))
          throw Mox::Exception("no such field");
      });
    }
    std::vector<Patch<E>> patches;
    for (const Field<E>& field : fields) {
      if (json.isNull()) patches.push_back(field.shape.read(json));
      for (const Json::Member& member : members) {
        if (member.key != field.name) continue;
        patches.push_back(within(field.name, [&] { return field.shape.read(member.value); }));
      }
    }
    return inTurn(std::move(patches));
  };

  Layout layout = Layout::line;
  const Layout fitsOnLine = fields.size() == 1 ? Layout::line : Layout::word;
  for (const Field<E>& field : fields) {
    if (field.shape.layout > fitsOnLine) layout = Layout::block;
  }
  const auto print = [fields, layout](const E& entity, JsonWriter& out) {
    out.openObject(layout);
    for (const Field<E>& field : fields) {
      if (!field.shape.isNone(entity)) field.shape.print(entity, out.key(field.name));
    }
    out.close();
  };
  return {read, print, layout};
}

/// A value of `E` that is read with `get(entity)` and written with `set(entity, value)`.
template <class E, class V, class Get, class Set>
Shape<E> attribute(const Shape<V>& shape, Get get, Set set) {
  const auto read = [=](const Json& json) -> Patch<E> {
    return [=, patch = shape.read(json)](E& entity) {
      V value = get(entity);
      patch(value);
      set(entity, value);
    };
  };
  return {read, [=](const E& entity, JsonWriter& out) { shape.print(get(entity), out); },
          shape.layout, [=](const E& entity) { return shape.isNone(get(entity)); }};
}

/// A member of a plain struct.
template <class E, class V>
Shape<E> member(V E::*field, const Shape<V>& shape) {
  return attribute<E>(
      shape, [field](const E& owner) { return owner.*field; },
      [field](E& owner, const V& value) { owner.*field = value; });
}

/// An entity that may be absent. One that is present is changed in place.
template <class T>
Shape<Mox::Ptr<T>> child(const Shape<T>& shape) {
  const auto read = [shape](const Json& json) -> Patch<Mox::Ptr<T>> {
    if (json.isNull()) return [](Mox::Ptr<T>& entity) { entity = nullptr; };
    return [patch = shape.read(json)](Mox::Ptr<T>& entity) {
      if (!entity) entity = Mox::make<T>();
      patch(*entity);
    };
  };
  const auto print = [shape](const Mox::Ptr<T>& entity, JsonWriter& out) {
    shape.print(*entity, out);
  };
  return omittedIf(nullptr, Shape<Mox::Ptr<T>>{read, print, shape.layout});
}

/// An entity of which only the name counts. A name that is the same leaves the pointer as it is, so
/// that nobody is notified.
template <class T, class Parse, class NameOf>
Shape<Mox::Ptr<const T>> reference(Parse parse, NameOf nameOf) {
  using Reference = Mox::Ptr<const T>;
  const auto read = [=](const Json& json) -> Patch<Reference> {
    const Reference named = json.isNull() ? nullptr : Mox::make<T>(parse(json.text()));
    return [=](Reference& target) {
      if (!named || !target || nameOf(*target) != nameOf(*named)) target = named;
    };
  };
  const auto print = [=](const Reference& named, JsonWriter& out) {
    out.text(Mox::toText(nameOf(*named)));
  };
  return omittedIf(nullptr, Shape<Reference>{read, print});
}

/// The keys that the name of one member stands for: a single one, unless they are VLANs.
template <class K>
struct Keys {
  using Parser = K (*)(std::string_view);

  Keys(std::string_view text, Parser parse) : key(parse(text)) {}
  void forEach(const auto& visit) const { visit(key); }

  K key;
};

template <>
struct Keys<Bridging::VlanId> {
  using Parser = Bridging::VlanId (*)(std::string_view);

  Keys(std::string_view text, Parser parse) {
    const size_t dash = text.find('-', 1);
    first = parse(text.substr(0, dash));
    last = dash == text.npos ? first : parse(text.substr(dash + 1));
    if (last < first) throw Mox::Exception("the range runs backwards");
  }
  void forEach(const auto& visit) const {
    for (S64 vlan = first.value(); vlan <= last.value(); ++vlan) visit(Bridging::VlanId(vlan));
  }

  Bridging::VlanId first;
  Bridging::VlanId last;
};

template <class K, class Walk>
std::vector<K> sorted(const Walk& walk) {
  std::vector<K> keys;
  for (const K& key : walk) keys.push_back(key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

/// An object with a member for each entry of a collection of `E`. The functions take the entity
/// and, but for `keys`, a key; `update` also takes the patch for the entry, which may be new.
template <class E, class K, class V, class Walk, class Get, class Update, class Remove>
Shape<E> collection(K (*parseKey)(std::string_view), const Shape<V>& entry, Walk keys, Get get,
                    Update update, Remove remove) {
  const auto readMember = [=](const Json::Member& member) -> Patch<E> {
    const Keys<K> named(member.key, parseKey);
    if (member.value.isNull()) {
      return [=](E& entity) { named.forEach([&](const K& key) { remove(entity, key); }); };
    }
    return [=, patch = entry.read(member.value)](E& entity) {
      named.forEach([&](const K& key) { update(entity, key, patch); });
    };
  };
  const auto read = [=](const Json& json) -> Patch<E> {
    if (json.isNull()) {
      return [=](E& entity) {
        for (const K& key : sorted<K>(keys(entity))) remove(entity, key);
      };
    }
    std::vector<Patch<E>> patches;
    for (const Json::Member& member : json.members()) {
      patches.push_back(within(member.key, [&] { return readMember(member); }));
    }
    return inTurn(std::move(patches));
  };

  const Layout layout = entry.layout == Layout::word ? Layout::line : Layout::block;
  const auto print = [=](const E& entity, JsonWriter& out) {
    out.openObject(layout);
    for (const K& key : sorted<K>(keys(entity))) {
      entry.print(get(entity, key), out.key(Mox::toText(key)));
    }
    out.close();
  };
  return {read, print, layout};
}

/// A collection of plain values, which `set(entity, key, value)` creates or replaces.
template <class E, class K, class V, class Walk, class Get, class Set, class Remove>
Shape<E> values(K (*parseKey)(std::string_view), const Shape<V>& entry, Walk keys, Get get, Set set,
                Remove remove) {
  const auto update = [=](E& entity, const K& key, const Patch<V>& patch) {
    V value = get(entity, key);
    patch(value);
    set(entity, key, value);
  };
  return collection<E>(parseKey, entry, keys, get, update, remove);
}

/// A standard map.
template <class K, class V>
Shape<std::map<K, V>> plainMap(K (*parseKey)(std::string_view), const Shape<V>& entry) {
  using Map = std::map<K, V>;
  const auto keys = [](const Map& map) {
    std::vector<K> all;
    for (const auto& [key, value] : map) all.push_back(key);
    return all;
  };
  const auto update = [](Map& map, const K& key, const Patch<V>& patch) { patch(map[key]); };
  return collection<Map>(parseKey, entry, keys, SIM_METHOD(at), update, SIM_METHOD(erase));
}

/// A collection of entities. A new one is filled before `add(entity, key, object)` inserts it.
template <class E, class K, class T, class Walk, class Find, class Add, class Remove>
Shape<E> objects(K (*parseKey)(std::string_view), const Shape<T>& entry, Walk keys, Find find,
                 Add add, Remove remove) {
  const auto get = [=](const E& entity, const K& key) -> const T& { return *find(entity, key); };
  const auto update = [=](E& entity, const K& key, const Patch<T>& patch) {
    if (T* const existing = find(entity, key)) return patch(*existing);
    const Mox::Ptr<T> created = Mox::make<T>(key);
    patch(*created);
    add(entity, key, created);
  };
  return collection<E>(parseKey, entry, keys, get, update, remove);
}

}  // namespace Sim

// The field for the MOX_ATTRIBUTE, MOX_VALUES or MOX_OBJECTS called `x` of the entity type `E`.
// NOLINTBEGIN(bugprone-macro-parentheses): the arguments are names and types.
#define SIM_ATTRIBUTE(E, x, shape) \
  ::Sim::Field<E>({#x, ::Sim::attribute<E>(shape, SIM_METHOD(x), SIM_METHOD(x##Is))})
#define SIM_VALUES(E, x, parseKey, shape) SIM_KEYED(::Sim::values<E>, E, x, x##Is, parseKey, shape)
#define SIM_OBJECTS(E, x, parseKey, shape) \
  SIM_KEYED(::Sim::objects<E>, E, x, x##Add, parseKey, shape)

#define SIM_KEYED(kind, E, x, put, parseKey, shape)                                               \
  ::Sim::Field<E>({#x, kind(parseKey, shape, SIM_METHOD(x##Keys), SIM_METHOD(x), SIM_METHOD(put), \
                            SIM_METHOD(x##Del))})
// NOLINTEND(bugprone-macro-parentheses)
