#include "kelpsim/documents/Json.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

namespace Sim {

/// Builds one tree from the parser's events.
class Json::Builder final : public nlohmann::json::json_sax_t {
 public:
  Json take() { return std::move(open_.front().back().value); }

  bool null() override { return put(nullptr); }
  bool boolean(bool value) override { return put(value); }
  bool number_integer(number_integer_t value) override { return put(value); }
  bool number_unsigned(number_unsigned_t value) override {
    return std::in_range<S64>(value) ? put(static_cast<S64>(value)) : put(Other());
  }
  bool number_float(number_float_t, const string_t&) override { return put(Other()); }
  bool string(string_t& value) override { return put(value); }
  bool binary(binary_t&) override { return put(Other()); }

  bool start_object(size_t) override { return open(); }
  bool key(string_t& key) override {
    open_.back().push_back({key, Json(nullptr)});
    return true;
  }
  bool end_object() override { return put(close()); }

  // The elements of a list overwrite one another in a single nameless member.
  bool start_array(size_t) override {
    string_t nameless;
    return open() && key(nameless);
  }
  bool end_array() override {
    close();
    return put(Other());
  }

  bool parse_error(size_t, const std::string&, const nlohmann::json::exception& error) override {
    // The parser's own position counts from the start of the document, not of the text.
    const std::string_view text = error.what();
    const size_t dash = text.find(" - ");
    throw Mox::Exception(std::string(dash == text.npos ? text : text.substr(dash + 3)));
  }

 private:
  static constexpr size_t deepest = 16;

  bool put(Value value) {
    open_.back().back().value.value_ = std::move(value);
    return true;
  }
  bool open() {
    if (open_.size() > deepest) throw Mox::Exception("nested too deeply");
    open_.emplace_back();
    return true;
  }
  Object close() {
    Object members = std::move(open_.back());
    open_.pop_back();
    return members;
  }

  /// The objects under way, outermost first, after one that holds the result.
  std::vector<Object> open_{Object{Member{"", Json(nullptr)}}};
};

std::vector<Json> Json::parse(std::string text) {
  std::istringstream in(std::move(text));
  std::vector<Json> values;
  try {
    while (!(in >> std::ws).eof()) {
      Builder builder;
      nlohmann::json::sax_parse(in, &builder, nlohmann::json::input_format_t::json,
                                /*strict=*/false);
      values.push_back(builder.take());
      // The parser may have read beyond anything else, and no document is anything else.
      if (!values.back().isObject()) throw Mox::Exception("a document is an object");
    }
  } catch (const Mox::Exception& error) {
    const auto end = static_cast<size_t>(in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in));
    const std::string_view read = in.view().substr(0, end - 1);
    const auto line = 1 + std::count(read.begin(), read.end(), '\n');
    throw Mox::Exception(Mox::join({"line ", line, ": ", error.what()}));
  }
  return values;
}

const Json* Json::find(std::string_view key) const {
  for (const Member& member : members()) {
    if (member.key == key) return &member.value;
  }
  return nullptr;
}

}  // namespace Sim
