// Enumerations that know their names.
#pragma once

#include <utility>
#include <vector>

#include "mox/Text.h"

namespace Mox {

/// The names and numbers of one enumeration.
class EnumInfo {
 public:
  /// `declaration` is the list of enumerators as it stands in the source: "a, b = 3, c".
  EnumInfo(const char* typeName, std::string_view declaration);

  /// These raise a range error that names the type unless the argument is an enumerator.
  U32 instance(U32 number) const;
  U32 instance(std::string_view name) const;

  String8 stringValue(U32 number) const;

 private:
  const char* typeName_;
  std::vector<std::pair<String8, U32>> enumerators_;
};

}  // namespace Mox

/// Declares, at namespace scope, `enum class E : Rep` with its checked conversions (`EInstance`
/// from a number or a name, `sequenceToValue`) and text forms (`stringValue`, `valueToStrep`,
/// `<<`).
#define MOX_ENUM(E, Rep, ...)                                                                \
  enum class E : Rep { __VA_ARGS__ };                                                        \
  inline const ::Mox::EnumInfo& moxEnumInfo(E) {                                             \
    static const ::Mox::EnumInfo info(#E, #__VA_ARGS__);                                     \
    return info;                                                                             \
  }                                                                                          \
  inline E E##Instance(U32 number) { return E(moxEnumInfo(E()).instance(number)); }          \
  inline E E##Instance(std::string_view name) { return E(moxEnumInfo(E()).instance(name)); } \
  inline ::Mox::String8 stringValue(E e) { return moxEnumInfo(e).stringValue(U32(e)); }      \
  inline ::Mox::String8 valueToStrep(E e) { return "'" + stringValue(e) + "'"; }             \
  inline void sequenceToValue(std::string_view& text, E* e) {                                \
    *e = E##Instance(::Mox::readToken(text));                                                \
  }                                                                                          \
  inline std::ostream& operator<<(std::ostream& out, E e) {                                  \
    return ::Mox::print(out, stringValue(e));                                                \
  }                                                                                          \
  static_assert(true)
