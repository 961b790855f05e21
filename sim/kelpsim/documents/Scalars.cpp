/*
 * Turns the text of keys and JSON values into ids and numbers, or raises an exception. The
 * interface parsers build on `anyIntf` and then test the kind. Numeric keys pass through `keyIn`
 * and numeric values through `number`, with a `Range` that gives both the bounds and the words of
 * the complaint.
 */
#include "kelpsim/documents/Scalars.h"

namespace Sim {
namespace {

using Fabra::IntfId;

IntfId require(bool rightKind, IntfId intf, const char* kind) {
  if (!rightKind) throw Mox::Exception(Mox::join({intf, " is not ", kind}));
  return intf;
}

}  // namespace

IntfId anyIntf(std::string_view name) {
  if (name.empty()) throw Mox::Exception("an interface name can't be empty");
  return IntfId(name);
}

IntfId ethernetPort(std::string_view name) {
  const IntfId intf = anyIntf(name);
  return require(!intf.isPortChannel() && !intf.isSubIntf(), intf, "an Ethernet port");
}

IntfId portChannel(std::string_view name) {
  const IntfId intf = anyIntf(name);
  return require(intf.isPortChannel(), intf, "a port-channel");
}

IntfId subIntf(std::string_view name) {
  const IntfId intf = anyIntf(name);
  return require(intf.isSubIntf(), intf, "a subinterface");
}

Range range(std::string_view kind, S64 least, S64 most) {
  return {least, most, Mox::join({kind, " is ", least, " to ", most})};
}

Range orNone(Range range, S64 none) {
  // The result is still one unbroken interval, so `none` has to adjoin it: VLANs 1 to 4094 with 0
  // become 0 to 4094, while a distant `none` would let in the numbers between.
  range.least = std::min(range.least, none);
  range.most = std::max(range.most, none);
  range.says += Mox::join({", or ", none, " for none"});
  return range;
}

Range vlans() { return range("a VLAN", Bridging::VlanId::first, Bridging::VlanId::last); }

S64 keyIn(std::string_view text, const Range& range) {
  const S64 number = Mox::parseInteger(text);
  // Checked as an S64, before a caller narrows it to an id, so that a number too large is refused
  // and can't wrap.
  if (!range.holds(number)) Mox::throwRangeException(range.says);
  return number;
}

Bridging::VlanId vlanKey(std::string_view text) { return Bridging::VlanId(keyIn(text, vlans())); }

Shape<bool> flag() {
  return scalar<bool>([](const Json& json) { return json.flag(); },
                      [](bool value, JsonWriter& out) { out.flag(value); });
}

Shape<std::string> text() {
  return scalar<std::string>([](const Json& json) { return json.text(); },
                             [](const std::string& value, JsonWriter& out) { out.text(value); });
}

Shape<U32> counter(std::string_view kind) {
  return number<U32>(range(kind, 0, std::numeric_limits<U32>::max()));
}

Shape<Bridging::VlanIdOrNone> vlanOrNone() {
  return number<Bridging::VlanIdOrNone>(orNone(vlans(), 0));
}

}  // namespace Sim
