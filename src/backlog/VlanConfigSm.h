// Follows the members of one VLAN, for as long as it is configured. A change costs one bit in the
// member's set of VLANs and a few marks in the backlogs; the processors do the rest later, once for
// any number of changes.
#pragma once

#include "bridging/Config.h"
#include "types/Common.h"

namespace Hardware::KelpTopo {

class AgentSm;

class VlanConfigSm final : public Mox::PtrInterface {
  class MoxVlanConfig;

 public:
  /// Handles the members that the VLAN already has.
  VlanConfigSm(Bridging::VlanId vid, const Bridging::VlanConfig* vlanConfig, AgentSm* agentSm);

  MOX_CONSTANT(vid, Bridging::VlanId);
  MOX_REACTOR(vlanConfig, MoxVlanConfig, const Bridging::VlanConfig);
  MOX_CONSTANT(agentSm, AgentSm*);
  MOX_ARGUMENTS(vlanConfig(), agentSm());

  void handleIntf(Fabra::IntfId intf);
  void handleIntf();
  /// Watches a configuration that has taken the place of the present one, and handles each
  /// interface that either of them has.
  void doFollowVlanConfig(const Bridging::VlanConfig* vlanConfig);
  /// The VLAN has gone: its Petra ports leave it, as if one by one.
  void doFlushPetraPorts();

 private:
  void handleLagMemberPort(Fabra::IntfId port, bool member);
  void handlePort(Fabra::IntfId port, SpId spId, bool member);
  void handleLag(Fabra::IntfId lag, bool member);
  void traceMembership(Fabra::IntfId intf, bool member) const;
};

}  // namespace Hardware::KelpTopo
