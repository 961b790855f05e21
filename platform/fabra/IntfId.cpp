/*
 * Turns interface names into packed ids and back. The constructor eats a name from left to right
 * through a `NameReader`, adds up a port number, shifts it above the subinterface bits and adds
 * the subinterface number below. `numbers` undoes that sum range by range. A malformed name
 * throws, so no id comes of it.
 */
#include "fabra/IntfId.h"

#include <charconv>

#include "mox/Error.h"

namespace Fabra {
namespace {

class NameReader {
 public:
  explicit NameReader(std::string_view name) : name_(name), rest_(name) {}

  bool accept(std::string_view literal) {
    if (!rest_.starts_with(literal)) return false;
    rest_.remove_prefix(literal.size());
    return true;
  }

  /// A number from 1 to `max` without leading zeros, so that an id has one spelling.
  U32 number(U32 max) {
    U32 value = 0;
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
    // `from_chars` takes no sign or space here and reports overflow as an error. Refusing a
    // leading 0 refuses 0 itself too.
    require(error == std::errc() && !rest_.starts_with('0') && value <= max);
    rest_.remove_prefix(static_cast<size_t>(end - rest_.data()));
    return value;
  }

  void require(bool condition) const {
    if (!condition) Mox::throwRangeException(Mox::join({"invalid interface name: ", name_}));
  }
  bool atEnd() const { return rest_.empty(); }

 private:
  std::string_view name_;
  std::string_view rest_;
};

}  // namespace

IntfId::IntfId(std::string_view name) {
  if (name.empty()) return;
  NameReader reader(name);
  U32 port = 0;
  // The long word goes first: `Po` would also match Port-Channel5 and leave "rt-Channel5", which
  // is no number.
  if (reader.accept("Port-Channel") || reader.accept("Po")) {
    port = portChannelBase + reader.number(maxNumber);
  } else {
    reader.require(reader.accept("Ethernet") || reader.accept("Et"));
    const U32 first = reader.number(maxNumber);
    // Ethernet3/1/2 comes to 3 * 8192 + 1 * 32 + 2 = 24610. Ethernet100 comes to 819200 + 100 and
    // takes no slash, so Ethernet100/1 fails at `atEnd`.
    port = first < modules ? first * portsPerModule * lanes : flatBase + first;
    if (first < modules && reader.accept("/")) {
      port += reader.number(portsPerModule - 1) * lanes;
      if (reader.accept("/")) port += reader.number(lanes - 1);
    }
  }
  bits_ = port << subIntfBits;
  if (reader.accept(".")) bits_ += reader.number((1U << subIntfBits) - 1);
  reader.require(reader.atEnd());
}

Mox::String8 IntfId::numbers() const {
  const auto unlessZero = [](const char* separator, U32 number) {
    return number ? separator + std::to_string(number) : "";
  };
  const Mox::String8 subIntf = unlessZero(".", subIntfNumber());
  // Ethernet9999 is exactly `portChannelBase`, so this has to be `>`.
  if (port() > portChannelBase) return std::to_string(port() - portChannelBase) + subIntf;
  if (port() >= flatBase) return std::to_string(port() - flatBase) + subIntf;
  return std::to_string(port() / lanes / portsPerModule) +
         unlessZero("/", port() / lanes % portsPerModule) + unlessZero("/", port() % lanes) +
         subIntf;
}

Mox::String8 IntfId::stringValue() const {
  if (!*this) return {};
  // Asks the parent, as `isPortChannel` is false for Port-Channel5.7 itself.
  return (parent().isPortChannel() ? "Port-Channel" : "Ethernet") + numbers();
}

Mox::String8 IntfId::shortName() const {
  if (!*this) return {};
  return (parent().isPortChannel() ? "Po" : "Et") + numbers();
}

}  // namespace Fabra
