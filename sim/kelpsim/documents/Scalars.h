// The keys and plain values that documents are made of. What doesn't fit raises a `Mox::Exception`.
#pragma once

#include "fabra/IntfId.h"
#include "kelpsim/documents/Shape.h"
#include "mox/Operations.h"

namespace Sim {

Fabra::IntfId anyIntf(std::string_view name);
Fabra::IntfId ethernetPort(std::string_view name);
Fabra::IntfId portChannel(std::string_view name);
Fabra::IntfId subIntf(std::string_view name);
inline constexpr auto anyName = Mox::fromText<Mox::Name>;
inline constexpr auto vlanKey = Mox::fromText<Bridging::VlanId>;

S64 inRange(S64 number, S64 least, S64 most);

Shape<bool> flag();
Shape<std::string> text();

/// A number as a `V`, which is an integer, an enumeration or an id.
template <class V>
Shape<V> number(S64 least, S64 most, V initial = V()) {
  const auto print = [](V value, JsonWriter& out) {
    if constexpr (requires { value.value(); }) {
      out.integer(value.value());
    } else {
      out.integer(static_cast<S64>(value));
    }
  };
  return scalar<V>([=](const Json& json) { return inRange(json.integer(), least, most); }, print,
                   initial);
}

Shape<U32> counter();
Shape<Bridging::VlanIdOrNone> vlanOrNone();

/// One of the given enumerators, by its name.
template <class V>
Shape<V> oneOf(const std::vector<V>& choices) {
  const auto parse = [choices](const Json& json) {
    std::string names;
    for (const V choice : choices) {
      if (stringValue(choice) == json.text()) return choice;
      names += (names.empty() ? "" : ", ") + stringValue(choice);
    }
    throw Mox::Exception("expected one of " + names);
  };
  return scalar<V>(parse, [](V value, JsonWriter& out) { out.text(stringValue(value)); });
}

}  // namespace Sim
