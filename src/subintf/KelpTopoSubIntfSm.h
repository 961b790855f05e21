// The subinterface client of the hardware writer.
//
// The platform's base decides which subinterfaces are programmed, and the helper turns those into
// the port vectors kept here. This machine posts the vectors of each VLAN that has changed. Once
// idle they follow from the present subinterfaces and port map alone.
//
// It owns the helper and the processor, which only point back. Tearing it down posts nothing.
#pragma once

#include "interface/EthIntf.h"
#include "ivy/IvySubIntfSm.h"
#include "types/ClientCodef.h"
#include "types/KelpStatusCache.h"
#include "types/PortMapVersion.h"
#include "types/VlanBacklogDir.h"
#include "types/Xact.h"

namespace Hardware::KelpTopo {

class SubIntfVlanCodef;

class KelpTopoSubIntfSm : public Ivy::IvySubIntfSm {
  using MoxKelpStatus = PortMapReactor<KelpTopoSubIntfSm>;
  using MoxXactStatusApp = XactStatusReactor<XactStatusApp, KelpTopoSubIntfSm>;

 public:
  MOX_TRACE_FACILITY("KelpTopoSubIntfSm");

  struct Inputs {
    Mox::Ptr<Ivy::IvyCommonSmData> icsd;
    Mox::Ptr<const Interface::SubIntfStatusDir> subIntfStatusDir;
    Mox::Ptr<const Interface::SubIntfConfigDir> subIntfConfigDir;
    Mox::Ptr<Ivy::SubIntfIntVlanToTagMapStatusDir> hwIntVlanToTagStatusDir;
    Mox::Ptr<IvyHelper::IvyHelperSubIntf> ivyHelper;
    Mox::Ptr<const KelpStatusCacheDir> kelpStatusCacheDir;
    Mox::Ptr<const Interface::EthLagIntfStatusDir> ethLagIntfStatusDir;
    ClientPlumbing plumbing;
    Mox::Ptr<const Kelp::Status> kelpStatus;

    bool operator==(const Inputs&) const = default;
  };

  /// Does nothing before `initializedIs(true)`, by when the helper must have been given the
  /// machine.
  explicit KelpTopoSubIntfSm(const Inputs& inputs);

  MOX_INPUTS();
  MOX_INPUT(kelpStatusCacheDir);
  MOX_INPUT(ethLagIntfStatusDir);

  /// The ports that have a subinterface with this tag, and with this internal VLAN. A vector stays
  /// when its last bit goes: posting it empty is what takes the ports out of the chips.
  MOX_VALUES(vlanPortIngressBitVector, VlanPortIngressBitVector, Bridging::VlanId,
             Mox::Ptr<BitVector>);
  MOX_VALUES(vlanPortEgressBitVector, VlanPortEgressBitVector, Bridging::VlanId,
             Mox::Ptr<BitVector>);
  MOX_CONSTANT(vlanBacklogDir, Mox::Ptr<VlanBacklogDir>);

  MOX_REACTOR(kelpStatus, MoxKelpStatus, const Kelp::Status);
  MOX_FIELD(portMapVersionNumberHandled, U32);
  MOX_FIELD(xactConfigApp, Mox::Ptr<XactConfigApp>);
  MOX_REACTOR(xactStatusApp, MoxXactStatusApp, XactStatusApp);
  MOX_OWNED(subIntfVlanCodef, SubIntfVlanCodef);

  /// Registers the client with the writer. A second call changes nothing.
  void initializeCodef();
  /// Posts the request of a VLAN that has none.
  void doCreateXactConfig(Bridging::VlanId vlanId, bool verify);
  void handleXactStatus(Bridging::VlanIdOrAnyOrNone vlanId);
  void handlePortMapVersion();

  void moxExpose(Mox::Operations& operations) override;

 private:
  void doClearPortVectors();
};

}  // namespace Hardware::KelpTopo
