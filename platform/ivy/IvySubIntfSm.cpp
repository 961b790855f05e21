/*
 * Keeps the chips' tag-to-VLAN entries in step with configuration, status and the internal VLAN
 * table. The reactors lead to `handleSubIntf`, for one subinterface or for all, which compares
 * `wantedVlans` with `programmedVlans` and has `doProgramInHw` settle a difference through the
 * helper. The maps by parent record what has been programmed, and are also what the status
 * directory shows. Until the machine is initialised the helper gets no additions or deletions.
 */
#include "ivy/IvySubIntfSm.h"

namespace Ivy {
namespace {

using Fabra::IntfId;

/// A subinterface of a physical port is treated alike whether or not the port is in a LAG.
constexpr bool isLagMember = false;

}  // namespace

class IvySubIntfSm::MoxSubIntfConfig final
    : public Mox::Reactor<const Interface::SubIntfConfig, IvySubIntfSm> {
  using Reactor::Reactor;
  void onVlanTag() override { owner().handleSubIntf(notifier()->intfId()); }
};

class IvySubIntfSm::MoxSubIntfConfigDir final
    : public Mox::Reactor<const Interface::SubIntfConfigDir, IvySubIntfSm> {
  using Reactor::Reactor;
  void onIntfConfig(IntfId subIntf) override {
    // Comes before `handleSubIntf`, because `wantedVlans` reads the configuration through the
    // reactor that is set up here.
    owner().subIntfConfigFollow(subIntf, notifier()->intfConfig(subIntf));
    owner().handleSubIntf(subIntf);
  }
};

class IvySubIntfSm::MoxSubIntfStatusDir final
    : public Mox::Reactor<const Interface::SubIntfStatusDir, IvySubIntfSm> {
  using Reactor::Reactor;
  void onIntfStatus(IntfId subIntf) override {
    owner().subIntfStatusFollow(subIntf, notifier()->intfStatus(subIntf));
    owner().handleSubIntf(subIntf);
  }
};

class IvySubIntfSm::MoxReactIcsd final : public Mox::Reactor<const IvyCommonSmData, IvySubIntfSm> {
  using Reactor::Reactor;
  void onIntfVlanIdTable() override { owner().handleCommonSmData(); }
  void onVerifyData() override { owner().handleCommonSmData(); }
};

class IvySubIntfSm::MoxIntfVlanIdTable final
    : public Mox::Reactor<const IntfVlanId::Table, IvySubIntfSm> {
  using Reactor::Reactor;
  // The table may name interfaces without a subinterface configuration or status. They want
  // nothing and have nothing programmed, so they drop out in the comparison.
  void onVlanId(IntfId intfId) override { owner().handleSubIntf(intfId); }
};

class IvySubIntfSm::MoxVerifyData final : public Mox::Reactor<const VerifyData, IvySubIntfSm> {
  using Reactor::Reactor;
  void onRequests() override { owner().doVerify(); }
};

IvySubIntfSm::IvySubIntfSm(const Mox::Ptr<IvyCommonSmData>& icsd,
                           const Mox::Ptr<const Interface::SubIntfStatusDir>& subIntfStatusDir,
                           const Mox::Ptr<const Interface::SubIntfConfigDir>& subIntfConfigDir,
                           Mox::Ptr<SubIntfIntVlanToTagMapStatusDir> hwIntVlanToTagStatusDir,
                           Mox::Ptr<IvyHelper::IvyHelperSubIntf> ivyHelper)
    : IvyBaseSm(icsd),
      hwIntVlanToTagStatusDir_(std::move(hwIntVlanToTagStatusDir)),
      ivyHelper_(std::move(ivyHelper)) {
  subIntfStatusDirIs(subIntfStatusDir);
  subIntfConfigDirIs(subIntfConfigDir);
  reactIcsdIs(icsd);
  // The directory reactors hear only of changes, so the entries that exist already are followed
  // here.
  if (subIntfConfigDir) subIntfConfigFollowAll(subIntfConfigDir->intfConfigIterator());
  if (subIntfStatusDir) subIntfStatusFollowAll(subIntfStatusDir->intfStatusIterator());
  // The machine isn't initialised yet, so this attaches the table and the verify data but programs
  // nothing.
  if (icsd) handleCommonSmData();
}

void IvySubIntfSm::handleInitialized() {
  ivyHelper()->preInitializeSm();
  // Makes up for the subinterfaces that `doProgramInHw` turned away until now.
  handleAllSubIntfs();
}

void IvySubIntfSm::handleCommonSmData() {
  intfVlanIdTableIs(reactIcsd()->intfVlanIdTable());
  verifyDataIs(reactIcsd()->verifyData());
  // Another table can change what every subinterface wants; without one, none wants anything.
  handleAllSubIntfs();
}

void IvySubIntfSm::handleAllSubIntfs() {
  for (const IntfId subIntf : subIntfStatusKeys()) handleSubIntf(subIntf);
}

void IvySubIntfSm::handleSubIntf(IntfId subIntf) {
  if (wantedVlans(subIntf) != programmedVlans(subIntf)) doProgramInHw(subIntf);
}

void IvySubIntfSm::doProgramInHw(IntfId subIntf) {
  if (!initialized()) return;
  const auto wanted = wantedVlans(subIntf);
  const auto programmed = programmedVlans(subIntf);
  // If the tag goes from 10 to 20, the old pair is deleted first and the new one added below. The
  // helper thus gets the values it was given, and `add` finds the subinterface absent, as it
  // requires.
  if (programmed && programmed != wanted) doUnprogram(subIntf, *programmed);
  if (!wanted) return;

  const IntfId parent = subIntf.parent();
  // `programmed` was read before `doUnprogram`, so it still differs after a replacement and the
  // new pair is entered. If the two agree, the map stays as it is and just the helper's call is
  // repeated.
  if (programmed != wanted) {
    const auto map = hwIntVlanToTagConfigIs(parent);
    map->add(subIntf, *wanted);
    if (hwIntVlanToTagStatusDir()) hwIntVlanToTagStatusDir()->intVlanToTagMapIs(parent, map);
  }
  ivyHelper()->addTagToVlanMap(parent, wanted->internalVlanId, wanted->vlanTag, isLagMember,
                               parent.isPortChannel());
}

// The subinterface must be in its parent's map, which isn't tested here. `vlans` is a copy, so it
// outlives the entry.
void IvySubIntfSm::doUnprogram(IntfId subIntf, SubIntfVlans vlans) {
  const IntfId parent = subIntf.parent();
  SubIntfIntVlanToTagMap& map = *hwIntVlanToTagConfig(parent);
  map.remove(subIntf);
  // A parent without programmed subinterfaces has no map. `map` mustn't be used after this.
  if (map.empty()) {
    hwIntVlanToTagConfigDel(parent);
    if (hwIntVlanToTagStatusDir()) hwIntVlanToTagStatusDir()->intVlanToTagMapDel(parent);
  }
  // The two flags are in the opposite order to `addTagToVlanMap`; both are `bool`, so a mix-up
  // would compile.
  ivyHelper()->deleteTagToVlanMap(parent, vlans.internalVlanId, vlans.vlanTag,
                                  parent.isPortChannel(), isLagMember);
}

void IvySubIntfSm::doVerify() {
  for (const IntfId subIntf : subIntfStatusKeys()) {
    // Verifies what was programmed, not what is wanted.
    if (const auto vlans = programmedVlans(subIntf)) {
      ivyHelper()->handleVerify(subIntf.parent(), vlans->internalVlanId, vlans->vlanTag,
                                isLagMember, subIntf.parent().isPortChannel());
    }
  }
}

// A subinterface that is up, with tag 10 and internal VLAN 1006, wants {1006, 10}. If any of these
// is missing it wants nothing, which makes `doProgramInHw` remove what is there.
std::optional<SubIntfVlans> IvySubIntfSm::wantedVlans(IntfId subIntf) const {
  const MoxSubIntfConfig* const config = subIntfConfig(subIntf);
  const MoxSubIntfStatus* const status = subIntfStatus(subIntf);
  if (!config || !status || !intfVlanIdTable()) return std::nullopt;

  const Bridging::VlanIdOrNone tag = config->notifier()->vlanTag();
  const Bridging::VlanIdOrNone internal = intfVlanIdTable()->vlanId(subIntf);
  const bool up = status->notifier()->state() == Interface::SubIntfStatus::up;
  if (!tag || !internal || !up) return std::nullopt;
  return SubIntfVlans{Bridging::VlanId(internal.value()), Bridging::VlanId(tag.value())};
}

std::optional<SubIntfVlans> IvySubIntfSm::programmedVlans(IntfId subIntf) const {
  const SubIntfIntVlanToTagMap* const map = hwIntVlanToTagConfig(subIntf.parent());
  // No map for the parent means that nothing is programmed under it.
  return map ? map->vlans(subIntf) : std::nullopt;
}

}  // namespace Ivy
