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

S64 inRange(S64 number, S64 least, S64 most) {
  if (number < least || number > most) {
    Mox::throwRangeException(Mox::join({number, " is not within ", least, " to ", most}));
  }
  return number;
}

Shape<bool> flag() {
  return scalar<bool>([](const Json& json) { return json.flag(); },
                      [](bool value, JsonWriter& out) { out.flag(value); });
}

Shape<std::string> text() {
  return scalar<std::string>([](const Json& json) { return json.text(); },
                             [](const std::string& value, JsonWriter& out) { out.text(value); });
}

Shape<U32> counter() { return number<U32>(0, std::numeric_limits<U32>::max()); }

Shape<Bridging::VlanIdOrNone> vlanOrNone() {
  return number<Bridging::VlanIdOrNone>(0, Bridging::VlanId::last);
}

}  // namespace Sim
