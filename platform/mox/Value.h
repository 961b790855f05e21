// Value records: small types that are copied and compared by their fields.
#pragma once

#include <compare>
#include <optional>

#include "mox/Error.h"
#include "mox/Text.h"

namespace Mox {

/// A record in the framework's generic form: `Value('Bridging::VlanId', **{'value': 10})`.
struct ValueText {
  std::string_view text;

  /// Checks the text as a record of `type` whose only attribute, if it has any, is `attribute`,
  /// and returns that attribute's token. Whatever else it finds is a range error.
  std::optional<String8> read(const std::type_info& type, std::string_view attribute = {}) const;
};

/// Base of a number that is a type of its own and can't leave `Min` to `Max`. `Self` declares the
/// text of its range error as `rangeError`. An absent entry of a collection reads as `Default`.
template <class Self, class Rep, Rep Min, Rep Max, Rep Default = Min>
class Bounded {
 public:
  constexpr Bounded() = default;
  constexpr explicit Bounded(S64 number) : value_(static_cast<Rep>(number)) {
    if (number < Min || number > Max) throwRangeException(Self::rangeError);
  }
  explicit Bounded(ValueText text)
      : Bounded(parseInteger(text.read(typeid(Self), "value").value_or(toText(Default)))) {}

  constexpr Rep value() const { return value_; }
  String8 stringValue() const { return toText(value_); }

  friend constexpr bool operator==(Self a, Self b) { return a.value() == b.value(); }
  friend constexpr auto operator<=>(Self a, Self b) { return a.value() <=> b.value(); }
  friend String8 valueToStrep(Self self) { return self.stringValue(); }
  friend std::ostream& operator<<(std::ostream& out, Self self) {
    return print(out, self.stringValue());
  }

 private:
  Rep value_ = Default;
};

/// Base of an id from 0 up to, not including, `Null`, which stands for none and is the default.
template <class Self, class Rep, Rep Null>
class NullableId : public Bounded<Self, Rep, 0, Null, Null> {
 public:
  using Bounded<Self, Rep, 0, Null, Null>::Bounded;

  static constexpr Self min() { return Self(0); }
  static constexpr Self max() { return Self(Null - 1); }
  static constexpr Self null() { return Self(Null); }
  constexpr bool isNull() const { return this->value() == Null; }
};

/// Base of a record that has constants and no fields: all its values are equal and print as "".
template <class Self>
class ConstantsRecord {
 public:
  constexpr ConstantsRecord() = default;
  explicit ConstantsRecord(ValueText text) { text.read(typeid(Self)); }

  friend constexpr bool operator==(Self, Self) { return true; }
  friend String8 valueToStrep(Self) { return {}; }
  friend std::ostream& operator<<(std::ostream& out, Self) { return out; }
};

}  // namespace Mox
