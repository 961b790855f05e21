// JSON as state documents use it. An object keeps its members in the order of the text, and no tree
// is deeper than a document has reason to be, so it is safe to walk by recursion.
#pragma once

#include <variant>
#include <vector>

#include "mox/Error.h"
#include "mox/Text.h"

namespace Sim {

class Json {
 public:
  struct Member;
  using Object = std::vector<Member>;
  /// A list, a fraction or a huge number, none of which has a place in a document.
  struct Other {};
  using Value = std::variant<std::nullptr_t, bool, S64, std::string, Object, Other>;

  explicit Json(Value value);

  /// The objects that follow one another in `text`. A syntax error is raised with its line.
  static std::vector<Json> parse(std::string text);

  bool isNull() const { return std::holds_alternative<std::nullptr_t>(value_); }
  bool isObject() const { return std::holds_alternative<Object>(value_); }

  // These raise a range error for a value of another type.
  bool flag() const { return as<bool>("true or false"); }
  S64 integer() const { return as<S64>("a whole number"); }
  const std::string& text() const { return as<std::string>("a string"); }
  const Object& members() const { return as<Object>("an object"); }

  /// The member of that name; null when there is none.
  const Json* find(std::string_view key) const;

 private:
  class Builder;

  template <class T>
  const T& as(const char* expected) const {
    const T* const value = std::get_if<T>(&value_);
    if (!value) Mox::throwRangeException(Mox::join({"expected ", expected}));
    return *value;
  }

  Value value_;
};

struct Json::Member {
  std::string key;
  Json value;
};

inline Json::Json(Value value) : value_(std::move(value)) {}

/// Runs `work`, and puts `place` in front of the text of any error that it raises.
template <class Work>
auto within(std::string_view place, const Work& work) {
  constexpr size_t longestPlace = 200;
  try {
    return work();
  } catch (const Mox::Exception& error) {
    throw Mox::Exception(Mox::join({place.substr(0, longestPlace), ": ", error.what()}));
  }
}

}  // namespace Sim
