// A switch with VLAN translations.
#pragma once

#include "agent/KelpTopoAgent.h"
#include "support/Switch.h"
#include "vlanmapping/VlanMappingCodef.h"

namespace Support {

using Bridging::VlanIdOrNone;
using Hardware::KelpTopo::Direction;
using testing::ElementsAre;
using testing::IsEmpty;

// The helpers write inputs to db.vlanMappingStatus; the agent turns these into published entries
// in db.vlanXlateStatus and into chip bits. Tests call settle() before they look, since changing
// an input doesn't wait for that work.
class Translating : public Switch {
 protected:
  static constexpr const Direction& in = Hardware::KelpTopo::ingressDirection;
  static constexpr const Direction& out = Hardware::KelpTopo::egressDirection;

  Bridging::VlanXlateStatus& input(const std::string& name) {
    return *db.vlanMappingStatus.vlanXlateStatusIs(intf(name));
  }
  // Ingress goes from tag to VLAN, egress from VLAN to tag. The key must be a real VLAN id, while
  // a value of 0 means none.
  void translateIn(const std::string& name, int tag, int vlan) {
    input(name).hwIngressVlanXlateIs(vlanId(tag), VlanIdOrNone(vlan));
  }
  void translateOut(const std::string& name, int vlan, int tag) {
    input(name).hwEgressVlanXlateIs(vlanId(vlan), VlanIdOrNone(tag));
  }
  /// Gives the interface a new mapping, in place of any that it had.
  Bridging::VlanXlateMapping& mapNative(const std::string& name, const Direction& dir, int native,
                                        int mapped) {
    // The input shares this object, so a test can change the mapping in place through the returned
    // reference. The next mapNative() for the same interface and direction puts another in its
    // stead.
    const auto mapping = Mox::make<Bridging::VlanXlateMapping>();
    mapping->nativeVlanIdIs(VlanIdOrNone(native));
    mapping->mappedVlanIdIs(VlanIdOrNone(mapped));
    (input(name).*dir.nativeIs)(mapping);
    return *mapping;
  }
  void unmapNative(const std::string& name, const Direction& dir) {
    (input(name).*dir.nativeIs)(nullptr);
  }

  /// The ports that have the tag's bit of that direction in the chips.
  Names portsOf(const Direction& dir, int tag) {
    return dir.isIngress() ? chips().ingress(tag) : chips().tagged(tag);
  }

  /// Sorted lines such as "ingress 200>10" and "egress native 1>30"; "absent" without an entry.
  Names published(const std::string& name) const {
    // A plain lookup: unlike input(), it makes no entry, so absent and empty stay distinct.
    const auto* status = db.vlanXlateStatus.vlanXlateStatus(intf(name));
    if (!status) return {"absent"};
    Names lines;
    for (const Direction& dir : {in, out}) {
      for (const auto& [key, value] : (status->*dir.xlateIterator)()) {
        lines.push_back(Mox::join({dir.type, " ", key, ">", value}));
      }
      if (const auto* mapping = (status->*dir.native)()) {
        lines.push_back(Mox::join(
            {dir.type, " native ", mapping->nativeVlanId(), ">", mapping->mappedVlanId()}));
      }
    }
    // Sorted as text, egress before ingress and digits before the word native, whatever order the
    // maps iterate in.
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  Hardware::KelpTopo::VlanMappingXactSm& client() const { return *agent().vlanMappingXactSm(); }
  void verify() { call("vlanMappingXactSm", "doVerify"); }
};

}  // namespace Support
