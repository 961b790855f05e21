// The chip-independent half of programming subinterfaces.
//
// A subinterface is programmed exactly while it has a tag, is up and has an internal VLAN, in
// whatever order these arrive. When one of them changes, the helper is told to delete the old
// values before it is given the new ones. Tearing the machine down calls no hook.
#pragma once

#include "interface/SubIntf.h"
#include "ivy/IntVlanToTagMap.h"
#include "ivy/IvyHelperSubIntf.h"

namespace Ivy {

class IvySubIntfSm : public IvyBaseSm {
  class MoxSubIntfStatusDir;
  class MoxSubIntfConfigDir;
  class MoxSubIntfConfig;
  class MoxReactIcsd;
  class MoxIntfVlanIdTable;
  class MoxVerifyData;

 public:
  class MoxSubIntfStatus final : public Mox::Reactor<const Interface::SubIntfStatus, IvySubIntfSm> {
   public:
    using Reactor::Reactor;

    /// Has the helper add the subinterface once more, if it is to be programmed at all.
    void handleProgramInHw() { owner().doProgramInHw(notifier()->intfId()); }

   private:
    void onState() override { owner().handleSubIntf(notifier()->intfId()); }
  };

  /// Any input may be absent, but a machine without a helper must not be initialised.
  IvySubIntfSm(const Mox::Ptr<IvyCommonSmData>& icsd,
               const Mox::Ptr<const Interface::SubIntfStatusDir>& subIntfStatusDir,
               const Mox::Ptr<const Interface::SubIntfConfigDir>& subIntfConfigDir,
               Mox::Ptr<SubIntfIntVlanToTagMapStatusDir> hwIntVlanToTagStatusDir,
               Mox::Ptr<IvyHelper::IvyHelperSubIntf> ivyHelper);

  MOX_REACTOR(subIntfStatusDir, MoxSubIntfStatusDir, const Interface::SubIntfStatusDir);
  MOX_REACTOR(subIntfConfigDir, MoxSubIntfConfigDir, const Interface::SubIntfConfigDir);
  MOX_CONSTANT(hwIntVlanToTagStatusDir, Mox::Ptr<SubIntfIntVlanToTagMapStatusDir>);
  MOX_CONSTANT(ivyHelper, Mox::Ptr<IvyHelper::IvyHelperSubIntf>);
  /// What is programmed, by parent. A hook finds its own change already entered.
  MOX_OBJECTS(hwIntVlanToTagConfig, HwIntVlanToTagConfig, Fabra::IntfId, SubIntfIntVlanToTagMap);
  MOX_REACTOR(reactIcsd, MoxReactIcsd, const IvyCommonSmData);
  MOX_REACTORS(subIntfConfig, Fabra::IntfId, MoxSubIntfConfig, const Interface::SubIntfConfig);
  MOX_REACTORS(subIntfStatus, Fabra::IntfId, MoxSubIntfStatus, const Interface::SubIntfStatus);
  MOX_REACTOR(intfVlanIdTable, MoxIntfVlanIdTable, const IntfVlanId::Table);
  MOX_REACTOR(verifyData, MoxVerifyData, const VerifyData);

  /// Calls the helper's `handleVerify` for each programmed subinterface.
  void doVerify();

 private:
  void handleInitialized() override;
  void handleCommonSmData();
  void handleAllSubIntfs();
  void handleSubIntf(Fabra::IntfId subIntf);
  void doProgramInHw(Fabra::IntfId subIntf);
  void doUnprogram(Fabra::IntfId subIntf, SubIntfVlans vlans);

  std::optional<SubIntfVlans> wantedVlans(Fabra::IntfId subIntf) const;
  std::optional<SubIntfVlans> programmedVlans(Fabra::IntfId subIntf) const;
};

}  // namespace Ivy
