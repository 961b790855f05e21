/*
 * Lays out JSON in a buffer and hands it to the sink in pieces. Keys, values and openers pass
 * through `separate`, which adds the comma, space or line break that the innermost container calls
 * for. The buffer is passed on only when a container closes, either the outermost or one that
 * finds 64 KiB pending.
 */
#include "kelpsim/documents/JsonWriter.h"

#include <utility>

#include "mox/Text.h"

namespace Sim {
namespace {

constexpr size_t pieceSize = 64 * 1024;
constexpr size_t indent = 2;

}  // namespace

void JsonWriter::open(char opener, char closer, Layout layout) {
  separate();
  pending_ += opener;
  open_.push_back({closer, layout});
}

void JsonWriter::close() {
  const Container container = open_.back();
  open_.pop_back();
  // The container is already popped, so its closer is indented like the line that opened it.
  if (container.layout == Layout::block && !container.empty) breakLine();
  pending_ += container.closer;
  if (open_.empty()) pending_ += '\n';
  if (open_.empty() || pending_.size() >= pieceSize) {
    sink_(pending_);
    pending_.clear();
  }
}

JsonWriter& JsonWriter::key(std::string_view name) {
  text(name);
  pending_ += ": ";
  afterKey_ = true;
  return *this;
}

void JsonWriter::text(std::string_view value) {
  word("\"");
  for (const char c : value) {
    if (c == '"' || c == '\\') pending_ += '\\';
    // Without the cast, bytes of UTF-8 text would be negative where char is signed, and be
    // escaped.
    if (static_cast<U8>(c) < ' ') {
      pending_ += Mox::format("\\u%04x", c);
    } else {
      pending_ += c;
    }
  }
  pending_ += '"';
}

void JsonWriter::fraction(double value) { word(Mox::format("%.6f", value)); }

void JsonWriter::word(std::string_view word) {
  separate();
  pending_ += word;
}

void JsonWriter::separate() {
  if (std::exchange(afterKey_, false) || open_.empty()) return;
  const bool first = std::exchange(open_.back().empty, false);
  if (!first) pending_ += ',';
  if (open_.back().layout == Layout::block) {
    breakLine();
  } else if (!first) {
    pending_ += ' ';
  }
}

void JsonWriter::breakLine() { pending_.append("\n").append(indent * open_.size(), ' '); }

}  // namespace Sim
