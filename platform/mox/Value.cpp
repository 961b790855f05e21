#include "mox/Value.h"

#include <algorithm>

namespace Mox {
namespace {

class RecordReader {
 public:
  RecordReader(std::string_view text, std::string_view type) : rest_(text), type_(type) {}

  bool accept(std::string_view literal) {
    rest_.remove_prefix(std::min(rest_.find_first_not_of(" \t\n"), rest_.size()));
    if (rest_.empty()) throwRangeException(join({"premature end of value type ", type_}));
    if (!rest_.starts_with(literal)) return false;
    rest_.remove_prefix(literal.size());
    return true;
  }

  void expect(std::string_view literal) {
    if (!accept(literal))
      throwRangeException(join({"expected ", literal, " in value type ", type_}));
  }

  String8 token() { return readToken(rest_); }

 private:
  std::string_view rest_;
  std::string_view type_;
};

}  // namespace

std::optional<String8> ValueText::read(const std::type_info& type,
                                       std::string_view attribute) const {
  const String8 fullName = typeName(type);
  const String8 shortName = fullName.substr(fullName.rfind(':') + 1);
  RecordReader reader(text, shortName);
  reader.expect("Value");
  reader.expect("(");
  reader.expect("'" + fullName + "'");
  reader.expect(",");
  reader.expect("**");
  reader.expect("{");

  std::optional<String8> value;
  while (!reader.accept("}")) {
    const String8 name = reader.token();
    if (name.empty() || name != attribute) {
      throwRangeException(join({shortName, " has no such attribute: ", name}));
    }
    reader.expect(":");
    value = reader.token();
    reader.accept(",");
  }
  reader.expect(")");
  return value;
}

}  // namespace Mox
