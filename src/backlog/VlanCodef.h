// The main client's backlog processor. It works a VLAN's vectors out anew, posts them, publishes
// the VLAN's FAPs, and hands the VLAN on to VLAN translation, which builds on its membership.
#pragma once

#include "types/ClientCodef.h"

namespace Hardware::KelpTopo {

class AgentSm;

class VlanCodef final : public ClientCodef {
 public:
  VlanCodef(const Inputs& inputs, AgentSm* agentSm);

  MOX_CONSTANT(agentSm, AgentSm*);
  MOX_ARGUMENTS(inputs(), agentSm());

  /// Whether the VLAN's request is being posted. One that completes then tells the VLAN's topology
  /// only once VLAN translation has heard of the VLAN, and has named the tags that follow it.
  bool doDeferPortStatus(Bridging::VlanId vlan);

 private:
  void doArm() override;
  void doServe(Bridging::VlanId vlan) override;
  void handleServed(Bridging::VlanId vlan) override;

  Bridging::VlanIdOrNone posting_;
  bool completedAtOnce_ = false;
};

}  // namespace Hardware::KelpTopo
