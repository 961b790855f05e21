// Values as text, for traces, log events and error messages, and back again.
//
// A type of one's own becomes printable by having `stringValue()`. Numbers print in decimal (a U8
// too), flags as 1 or 0, and objects as their address, 0 for none.
#pragma once

#include <concepts>
#include <initializer_list>
#include <iosfwd>
#include <new>
#include <type_traits>
#include <typeinfo>

#include "mox/Basics.h"

namespace Mox {

[[gnu::format(printf, 1, 2)]] String8 format(const char* format, ...);

/// A number that prints in lower-case hexadecimal, without a prefix or leading zeros.
struct Hex {
  U64 value;
  String8 stringValue() const;
};
inline Hex hex(U64 value) { return {value}; }

String8 addressText(const void* address);

template <class T>
String8 toText(const T& value) {
  if constexpr (requires { value.stringValue(); }) {
    return value.stringValue();
  } else if constexpr (std::is_enum_v<T>) {
    return stringValue(value);
  } else if constexpr (std::is_null_pointer_v<T>) {
    return addressText(nullptr);
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    return String8(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    return format("%g", value);
  } else if constexpr (std::is_integral_v<T>) {
    return std::to_string(value);
  } else if constexpr (std::is_pointer_v<T>) {
    return addressText(value);
  } else {
    return addressText(value.get());
  }
}

/// Anything printable, so that functions which join text needn't be templates. It refers to a large
/// value and copies a small one: taking a number's address would keep it out of a register.
class TextPiece {
 public:
  TextPiece(const char* text) { hold<const char*>(text); }

  template <class T>
  requires(!std::is_array_v<T>) [[gnu::always_inline]] TextPiece(const T& value) { hold(value); }

  String8 text() const { return text_(*this); }

 private:
  template <class T>
  [[gnu::always_inline]] void hold(const T& value) {
    // NOLINTNEXTLINE(bugprone-sizeof-expression): of a pointer, the pointer is what is copied.
    if constexpr (std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof copy_) {
      new (copy_) T(value);
      text_ = [](const TextPiece& piece) {
        return toText(*reinterpret_cast<const T*>(piece.copy_));
      };
    } else {
      address_ = &value;
      text_ = [](const TextPiece& piece) { return toText(*static_cast<const T*>(piece.address_)); };
    }
  }

  union {
    const void* address_;
    alignas(U64) unsigned char copy_[sizeof(U64)];
  };
  String8 (*text_)(const TextPiece&);
};

/// The texts of the pieces, one after another.
String8 join(std::initializer_list<TextPiece> pieces);

std::ostream& print(std::ostream& out, const String8& text);

/// The qualified name of a type as it is written in the source.
String8 typeName(const std::type_info& type);

/// Reads a whole text as a decimal number; anything else is a range error.
S64 parseInteger(std::string_view text);

/// Takes the next token off the front of `text`: a word, or a string in single quotes.
String8 readToken(std::string_view& text);

}  // namespace Mox
