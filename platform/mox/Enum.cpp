/*
 * The constructor splits the source text of an enumerator list into name and number pairs, and
 * each lookup is a linear search through them in declaration order. For an unknown argument
 * instance raises a range error, while stringValue falls back to text made of the type and the
 * number.
 */
#include "mox/Enum.h"

#include "mox/Error.h"

namespace Mox {

EnumInfo::EnumInfo(const char* typeName, std::string_view declaration) : typeName_(typeName) {
  for (U32 number = 0; !declaration.empty(); ++number) {
    String8 name = readToken(declaration);
    if (declaration.starts_with(" =")) {
      declaration.remove_prefix(2);
      // Later enumerators count on from here: "a, b = 3, c" gives 0, 3 and 4.
      number = static_cast<U32>(parseInteger(readToken(declaration)));
    }
    enumerators_.emplace_back(std::move(name), number);
    if (!declaration.empty()) declaration.remove_prefix(1);
  }
}

U32 EnumInfo::instance(U32 number) const {
  for (const auto& [name, value] : enumerators_) {
    if (value == number) return value;
  }
  throwRangeException(typeName_);
}

U32 EnumInfo::instance(std::string_view name) const {
  for (const auto& [known, value] : enumerators_) {
    if (known == name) return value;
  }
  throwRangeException(typeName_);
}

String8 EnumInfo::stringValue(U32 number) const {
  for (const auto& [name, value] : enumerators_) {
    if (value == number) return name;
  }
  return format("%s(%d)", typeName_, static_cast<int>(number));
}

}  // namespace Mox
