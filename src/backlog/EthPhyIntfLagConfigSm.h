// Follows what decides one port's LAG membership: the port-channel that it is configured into, and
// its forwarding model. On every change the port goes into the LAG backlog, and its hardware STP
// state is decided again.
#pragma once

#include "lag/Config.h"
#include "types/Common.h"

namespace Hardware::KelpTopo {

class AgentSm;

class EthPhyIntfLagConfigSm final : public Mox::PtrInterface {
  class MoxEthPhyIntfLagConfig;
  class MoxEthIntfStatus;

 public:
  /// Processes the port for the first time.
  EthPhyIntfLagConfigSm(Fabra::IntfId intfId, const Lag::EthPhyIntfLagConfig* config,
                        AgentSm* agentSm);

  MOX_CONSTANT(intfId, Fabra::IntfId);
  MOX_REACTOR(ethPhyIntfLagConfig, MoxEthPhyIntfLagConfig, const Lag::EthPhyIntfLagConfig);
  MOX_CONSTANT(agentSm, AgentSm*);
  MOX_REACTOR(ethIntfStatus, MoxEthIntfStatus, const Interface::EthIntfStatus);
  MOX_ARGUMENTS(ethPhyIntfLagConfig(), agentSm());

  /// Watches an entry that has taken the place of the present one, and processes the port.
  void doFollowEthPhyIntfLagConfig(const Lag::EthPhyIntfLagConfig* config);
  /// Watches `status`, or none, and processes the port if that changes its membership.
  void doFollowEthIntfStatus(const Interface::EthIntfStatus* status);
  /// The port has left the LAG input: processes it for the last time.
  void doPrepareToDie();

 private:
  void handleLag() { doProcessLagMembership(); }
  void handleForwardingModel();
  void doProcessLagMembership();

  /// Whether the membership was in force when the port was last processed.
  bool active_ = false;
};

}  // namespace Hardware::KelpTopo
