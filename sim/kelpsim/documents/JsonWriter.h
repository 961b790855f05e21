// Writes JSON as it goes, so that the size of what is printed costs no memory.
#pragma once

#include <functional>
#include <vector>

#include "mox/Basics.h"

namespace Sim {

class JsonWriter {
 public:
  using Sink = std::function<void(std::string_view)>;
  /// How much room a value takes: a `block` has a line for each of its members.
  enum class Layout { word, line, block };

  /// `sink` gets the text in pieces, the last of them when the outermost value ends.
  explicit JsonWriter(Sink sink) : sink_(std::move(sink)) {}

  void openObject(Layout layout) { open('{', '}', layout); }
  void openList(Layout layout) { open('[', ']', layout); }
  void close();

  /// Starts a member; its value comes next.
  JsonWriter& key(std::string_view name);
  void text(std::string_view value);
  void flag(bool value) { word(value ? "true" : "false"); }
  void integer(S64 value) { word(std::to_string(value)); }
  void fraction(double value);

 private:
  struct Container {
    char closer;
    Layout layout;
    bool empty = true;
  };

  void open(char opener, char closer, Layout layout);
  void word(std::string_view word);
  void separate();
  void breakLine();

  const Sink sink_;
  std::string pending_;
  std::vector<Container> open_;
  bool afterKey_ = false;
};

}  // namespace Sim
