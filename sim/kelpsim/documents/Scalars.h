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

/// The numbers that one kind of value may be, and how the user is told: "a VLAN is 1 to 4094".
struct Range {
  S64 least;
  S64 most;
  std::string says;

  bool holds(S64 number) const { return number >= least && number <= most; }
};

/// "KIND is LEAST to MOST".
Range range(std::string_view kind, S64 least, S64 most);
/// The range and the number next to it, which stands for none: "..., or 0 for none".
Range orNone(Range range, S64 none);
Range vlans();

/// The number that a key's text gives, unless the range doesn't hold it: then a range error that
/// says the range, as the key stands in front of it.
S64 keyIn(std::string_view text, const Range& range);
Bridging::VlanId vlanKey(std::string_view text);

Shape<bool> flag();
Shape<std::string> text();

/// A number as a `V`, which is an integer, an enumeration or an id. One that the range doesn't hold
/// is refused as a key is: "5000: a VLAN is 1 to 4094".
template <class V>
Shape<V> number(const Range& range, V initial = V()) {
  const auto print = [](V value, JsonWriter& out) {
    if constexpr (requires { value.value(); }) {
      out.integer(value.value());
    } else {
      out.integer(static_cast<S64>(value));
    }
  };
  const auto parse = [=](const Json& json) {
    const S64 number = json.integer();
    if (!range.holds(number)) Mox::throwRangeException(Mox::join({number, ": ", range.says}));
    return number;
  };
  return scalar<V>(parse, print, initial);
}

/// A count, or another whole number that has no bounds of its own; `kind` is what it is.
Shape<U32> counter(std::string_view kind);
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
