// The display of subinterfaces: for the parent port, or each member of a parent port-channel,
// whether it is set in the three entries that the subinterface client programs.

#include "commands/KelpTopoCliCallback.h"

namespace Hardware::KelpTopo {
namespace {

constexpr int portWidth = 12;
/// Puts a port-channel's later members under its first.
constexpr int laterPortWidth = 49;
constexpr size_t ruleWidth = 83;

// A parent that is a port-channel gives its members, possibly none. Any other parent stands for
// itself, as does every parent when there is no status directory.
std::vector<Fabra::IntfId> carryingPorts(Fabra::IntfId subIntf,
                                         const Interface::EthLagIntfStatusDir* lags) {
  const Fabra::IntfId parent = Interface::parentIntfIdIfSubIntf(subIntf);
  const Interface::EthLagIntfStatus* const lag = lags ? lags->intfStatus(parent) : nullptr;
  if (!lag) return {parent};
  std::vector<Fabra::IntfId> members;
  for (const Fabra::IntfId member : lag->memberKeys()) members.push_back(member);
  return members;
}

}  // namespace

void KelpTopoCliCallback::doShowSubinterfaceHeader(Reply& reply) {
  reply.add(Mox::format("%15s %7s %12s %12s %9s %9s %10s\n", "SubIntfName", "VlanTag",
                        "InternalVlan", "FapPort", "IHP_VLAN", "EPNI_TX", "EGQ_VSI"));
  // The width of 59 is the 49 characters up to the end of the FapPort column, a space, and the 9
  // of IHP_VLAN. Each label thus ends under its table and tells by which number that table is
  // looked up.
  reply.add(Mox::format("%59s %9s %10s\n", "[vlantag]", "[vlantag]", "[int.Vlan]"));
  reply.add(Mox::String8(ruleWidth, '=') + "\n");
}

void KelpTopoCliCallback::doShowSubinterface(Reply& reply, const ReadBack& shadows,
                                             Fabra::IntfId intfId) const {
  MOX_TRACE(8, "doShowSubinterface", intfId);
  // Both directories must have the interface before their entries are dereferenced below.
  if (!subIntfSm()->subIntfConfigHas(intfId) || !subIntfSm()->subIntfStatusHas(intfId)) return;
  const U32 state = subIntfSm()->subIntfStatusDir()->intfStatus(intfId)->state();
  const auto* const switchIntf = bridgingConfig()->switchIntfConfig(intfId);
  // A subinterface that isn't up, or has no internal VLAN, is left out without a message.
  if (state != Interface::SubIntfStatus::up || !switchIntf || !switchIntf->vlan()) return;

  const U16 tag = subIntfSm()->subIntfConfigDir()->intfConfig(intfId)->vlanTag().value();
  const U16 internal = switchIntf->vlan().value();
  // The ingress and tag tables are read at the subinterface's tag, the egress table at the
  // internal VLAN: with tag 10 and internal VLAN 1006 the entries are 10, 10 and 1006. As `all` is
  // false, a FAP with nothing but tag bits isn't taken, and its ports show 0 for EPNI_TX too.
  const VlanPortList list = shadows.populateVlanPortList(tag, tag, internal, /*all=*/false);
  const auto admitted = list.vlanPorts();
  const auto tagged = list.vlanTagPorts();
  const auto egress = list.egressVlanPorts();

  Mox::String8 text = Mox::format("%15s %7d %12d ", intfId.shortName().c_str(), tag, internal);
  int width = portWidth;
  for (const Fabra::IntfId port : carryingPorts(intfId, subIntfSm()->ethLagIntfStatusDir())) {
    const auto isIn = [id = kelpStatus()->systemPhyPortId(port)](const auto& ports) {
      return std::binary_search(ports.begin(), ports.end(), id);
    };
    // The three tests print as 1 or 0. The first port continues the line begun above; each later
    // one starts a line of its own.
    text += Mox::format("%*s %9d %9d %10d\n", width, port.shortName().c_str(), isIn(admitted),
                        isIn(tagged), isIn(egress));
    // The first three columns and their spaces take 15 + 1 + 7 + 1 + 12 + 1 = 37 characters; with
    // the port's own 12 that makes 49, so later names end under the first.
    width = laterPortWidth;
  }
  // The row of a port-channel without members is still open.
  if (!text.ends_with('\n')) text += '\n';
  reply.add(std::move(text));
}

}  // namespace Hardware::KelpTopo
