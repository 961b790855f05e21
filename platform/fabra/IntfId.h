// The id of an interface: its name, packed into 32 bits that compare in the natural order of names
// and hash as an integer.
//
//   Ethernet1 to Ethernet9999
//   Ethernet3/1, Ethernet3/1/2      up to 99/255/31
//   Port-Channel1 to Port-Channel9999
//   any of these with .1 to .4095   a subinterface
//
// "Et" and "Po" may stand for the two words. The empty name gives the empty id: no interface.
#pragma once

#include "mox/Table.h"
#include "mox/Text.h"

namespace Fabra {

class IntfId {
 public:
  constexpr IntfId() = default;
  /// Anything but a name of the forms above is a range error.
  explicit IntfId(std::string_view name);

  Mox::String8 stringValue() const;
  Mox::String8 shortName() const;

  constexpr explicit operator bool() const { return bits_ != 0; }
  constexpr auto operator<=>(const IntfId&) const = default;
  /// Rotated, so that neighbouring ports are neighbouring numbers, which scatter best.
  constexpr U32 hash() const { return Mox::scatter(std::rotr(bits_, subIntfBits)); }

  /// The packed form, for binary traces.
  constexpr U32 bits() const { return bits_; }
  static constexpr IntfId fromBits(U32 bits) {
    IntfId id;
    id.bits_ = bits;
    return id;
  }

  constexpr bool isSubIntf() const { return subIntfNumber() != 0; }
  constexpr bool isPortChannel() const { return port() > portChannelBase && !isSubIntf(); }
  /// The port or port-channel that carries a subinterface; any other id is its own parent.
  constexpr IntfId parent() const { return fromBits(bits_ - subIntfNumber()); }

  friend std::ostream& operator<<(std::ostream& out, IntfId id) {
    return Mox::print(out, id.stringValue());
  }

 private:
  // The low bits number the subinterface. Above them, Ethernet a/b/c is a * 8192 + b * 32 + c; then
  // come the Ethernet ports from 100 on, and then the port-channels.
  static constexpr int subIntfBits = 12;
  static constexpr U32 lanes = 32;
  static constexpr U32 portsPerModule = 256;
  static constexpr U32 modules = 100;
  static constexpr U32 maxNumber = 9999;
  static constexpr U32 flatBase = modules * portsPerModule * lanes;
  static constexpr U32 portChannelBase = flatBase + maxNumber;

  constexpr U32 port() const { return bits_ >> subIntfBits; }
  constexpr U32 subIntfNumber() const { return bits_ & ((1U << subIntfBits) - 1); }
  Mox::String8 numbers() const;

  U32 bits_ = 0;
};

struct PortChannelIntfId {
  static constexpr bool isPortChannelIntfId(IntfId id) { return id.isPortChannel(); }
};

/// Negative, zero or positive as `a` comes before, with or after `b` in a listing.
inline int compareIntfName(IntfId a, IntfId b) { return (a > b) - (a < b); }

}  // namespace Fabra
