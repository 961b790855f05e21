// Reaching an object from outside by names alone: creating it by the name of its type, and calling
// its operations with arguments given as text. An object lists what it offers in `moxExpose`:
//
//   void AgentSm::moxExpose(Mox::Operations& operations) {
//     operations.operation("doVerify", this, &AgentSm::doVerify);
//   }
#pragma once

#include <functional>
#include <span>

#include "mox/Entity.h"

namespace Mox {

/// Reads a number, an enumerator or an id from its text; a bad text is a range error.
template <class T>
T fromText(std::string_view text) {
  if constexpr (std::is_enum_v<T>) {
    return T(moxEnumInfo(T()).instance(text));
  } else if constexpr (std::is_integral_v<T>) {
    const S64 number = parseInteger(text);
    if (!std::in_range<T>(number)) throwRangeException(join({"out of range: ", text}));
    return static_cast<T>(number);
  } else if constexpr (std::is_constructible_v<T, std::string_view>) {
    return T(text);
  } else {
    return T(parseInteger(text));
  }
}

class Operations {
 public:
  using Arguments = std::span<const String8>;

  template <class Self, class Base, class Result, class... Params>
  void operation(const Name& name, Self* self, Result (Base::*method)(Params...)) {
    const auto call = [self, method](Arguments arguments) {
      [[maybe_unused]] auto next = arguments.begin();
      // Braces, because they evaluate from left to right.
      std::apply(method, std::tuple{self, fromText<std::remove_cvref_t<Params>>(*next++)...});
    };
    operations_.push_back({name, sizeof...(Params), call});
  }

  /// Offers another object, whose own operations can then be called. Null offers nothing.
  void object(const Name& name, PtrInterface* object);

  /// Calls `operation` of the `object` that `root` offers. An unknown name, a wrong number of
  /// arguments or a bad argument is a range error, and nothing is called.
  static void call(PtrInterface& root, const Name& object, const Name& operation,
                   Arguments arguments);

 private:
  struct Operation {
    Name name;
    size_t arity;
    std::function<void(Arguments)> call;
  };

  std::vector<Operation> operations_;
  Table<Name, Ptr<PtrInterface>> objects_;
};

/// Makes a type of entity creatable by its qualified name for as long as the registration lives.
class TypeRegistration {
 public:
  using Factory = Ptr<Entity> (*)(const Name&);

  TypeRegistration(const std::type_info& type, Factory factory);
  TypeRegistration(const TypeRegistration&) = delete;
  TypeRegistration& operator=(const TypeRegistration&) = delete;
  ~TypeRegistration();

  template <class T>
  static TypeRegistration of() {
    return {typeid(T), [](const Name& name) -> Ptr<Entity> { return make<T>(name); }};
  }

 private:
  const Name typeName_;
};

/// A new entity of a registered type; an unknown type is a range error.
Ptr<Entity> newInstance(const Name& typeName, const Name& name);

}  // namespace Mox
