#include "mox/Text.h"

#include <cxxabi.h>

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>

#include "mox/Error.h"

namespace Mox {
namespace {

using MallocedText = std::unique_ptr<char, decltype(&std::free)>;

}  // namespace

String8 format(const char* format, ...) {
  char* text = nullptr;
  va_list arguments;
  va_start(arguments, format);
  const int length = vasprintf(&text, format, arguments);
  va_end(arguments);
  if (length < 0) throw std::bad_alloc();
  return {MallocedText(text, std::free).get(), static_cast<size_t>(length)};
}

String8 Hex::stringValue() const { return format("%llx", static_cast<unsigned long long>(value)); }

String8 addressText(const void* address) { return address ? format("%p", address) : "0"; }

String8 join(std::initializer_list<TextPiece> pieces) {
  String8 text;
  for (const TextPiece& piece : pieces) text += piece.text();
  return text;
}

std::ostream& print(std::ostream& out, const String8& text) { return out << text; }

String8 typeName(const std::type_info& type) {
  const MallocedText name(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr), std::free);
  return name ? name.get() : type.name();
}

S64 parseInteger(std::string_view text) {
  S64 number = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc() || stop != end) throwRangeException(join({"not a number: ", text}));
  return number;
}

String8 readToken(std::string_view& text) {
  text.remove_prefix(std::min(text.find_first_not_of(" \t\n"), text.size()));
  const bool quoted = text.starts_with('\'');
  if (quoted) text.remove_prefix(1);
  String8 token(text.substr(0, text.find_first_of(quoted ? "'" : " \t\n,:(){}")));
  text.remove_prefix(std::min(token.size() + (quoted ? 1 : 0), text.size()));
  return token;
}

}  // namespace Mox
