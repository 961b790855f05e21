// The three inputs about link aggregation: which port is configured into which port-channel, the
// Ethernet status whose forwarding model may override that, and which ports the chips have bundled.

#include "backlog/EthPhyIntfLagConfigSm.h"
#include "membership/Reactors.h"

namespace Hardware::KelpTopo {

void AgentSm::handleEthPhyIntfLagConfig(IntfId intfId) {
  MOX_ASSERT(initialized());
  MOX_TRACE(8, "handleEthPhyIntfLagConfig : ", intfId);
  if (const Lag::EthPhyIntfLagConfig* config = lagInputConfig()->phyIntf(intfId)) {
    // A new object in place of the entry is followed like a change of its LAG.
    if (EthPhyIntfLagConfigSm* machine = ethPhyIntfLagConfigSm(intfId)) {
      machine->doFollowEthPhyIntfLagConfig(config);
    } else {
      ethPhyIntfLagConfigSmIs(intfId, config, this);
    }
    handleEthIntfStatus(intfId);
  } else if (const auto machine = ethPhyIntfLagConfigSmDel(intfId)) {
    machine->doPrepareToDie();
  }
}

void AgentSm::handleEthPhyIntfLagConfig() {
  MOX_TRACE(8, "handleEthPhyIntfLagConfig");
  for (const IntfId port : lagInputConfig()->phyIntfKeys()) handleEthPhyIntfLagConfig(port);
}

void AgentSm::doAttachEthIntfStatusDir(const Interface::EthIntfStatusDir* dir) {
  if (dir == ethIntfStatusDir()) return;
  ethIntfStatusDirIs(dir);
  handleEthIntfStatusDir();
}

void AgentSm::handleEthIntfStatusDir() {
  MOX_TRACE(8, "AgentSm::handleEthIntfStatusDir");
  if (!initialized()) handleInitialized();
}

void AgentSm::handleEthIntfStatus(IntfId intfId) {
  if (EthPhyIntfLagConfigSm* machine = ethPhyIntfLagConfigSm(intfId)) {
    machine->doFollowEthIntfStatus(ethIntfStatusDir()->intfStatus(intfId));
  }
}

void AgentSm::handleEthIntfStatus() {
  for (const IntfId port : ethPhyIntfLagConfigSmKeys()) handleEthIntfStatus(port);
}

void AgentSm::MoxLagStatus::handleInitialized() {
  if (!owner().initialized()) return;
  initialized_ = true;
  MOX_TRACE(8, "handleInitialized lag ", notifier()->intfId());
  handleMember();
}

void AgentSm::MoxLagStatus::doCleanup() {
  if (!initialized_ || owner().moxBeingDestroyed()) return;
  MOX_TRACE(8, "doCleanup lag ", notifier()->intfId());
  handleMember();
}

void AgentSm::MoxLagStatus::handleMember(IntfId port) {
  if (!initialized_) return;
  BLINK_TRACE(8, "handleMember lag ", notifier()->intfId(), " intf ", port);
  owner().dirtyLagMemberIs(port, true);
  owner().doScheduleLagStatusBacklogProcessing();
}

void AgentSm::MoxLagStatus::handleMember() {
  if (!initialized_) return;
  const IntfId lag = notifier()->intfId();
  MOX_TRACE(8, "handleMember lag ", lag);
  for (const auto& [port, config] : owner().lagInputConfig()->phyIntfIterator()) {
    if (config->lagId() == lag) handleMember(port);
  }
}

}  // namespace Hardware::KelpTopo
