#include "backlog/EthPhyIntfLagConfigSm.h"

#include "agentsm/AgentSm.h"
#include "backlog/LagDirs.h"

namespace Hardware::KelpTopo {

class EthPhyIntfLagConfigSm::MoxEthPhyIntfLagConfig final
    : public Mox::Reactor<const Lag::EthPhyIntfLagConfig, EthPhyIntfLagConfigSm> {
  using Reactor::Reactor;
  void onLag() override { owner().handleLag(); }
  void handleRebind() override { owner().handleLag(); }
};

class EthPhyIntfLagConfigSm::MoxEthIntfStatus final
    : public Mox::Reactor<const Interface::EthIntfStatus, EthPhyIntfLagConfigSm> {
  using Reactor::Reactor;
  void onForwardingModel() override { owner().handleForwardingModel(); }
  void handleRebind() override { owner().handleForwardingModel(); }
};

EthPhyIntfLagConfigSm::EthPhyIntfLagConfigSm(Fabra::IntfId intfId,
                                             const Lag::EthPhyIntfLagConfig* config,
                                             AgentSm* agentSm)
    : intfId_(intfId), agentSm_(agentSm) {
  ethPhyIntfLagConfigIs(config);
  MOX_TRACE(8, "EthPhyIntfLagConfigSm::handleInitialized");
  handleLag();
}

void EthPhyIntfLagConfigSm::doFollowEthPhyIntfLagConfig(const Lag::EthPhyIntfLagConfig* config) {
  ethPhyIntfLagConfigIs(config);
}

void EthPhyIntfLagConfigSm::doFollowEthIntfStatus(const Interface::EthIntfStatus* status) {
  ethIntfStatusIs(status);
  // A status that comes or goes brings or takes a forwarding model without announcing a change.
  if (agentSm()->isIntfLagMemberActive(intfId_) != active_) handleForwardingModel();
}

void EthPhyIntfLagConfigSm::doPrepareToDie() {
  MOX_TRACE(8, "doPrepareToDie Intf: ", intfId_);
  doProcessLagMembership();
}

void EthPhyIntfLagConfigSm::handleForwardingModel() {
  MOX_TRACE(8, "handleForwardingModel");
  handleLag();
}

void EthPhyIntfLagConfigSm::doProcessLagMembership() {
  MOX_TRACE(8, "doProcessLagMembership");
  AgentSm& sm = *agentSm();
  const Fabra::IntfId lag = ethPhyIntfLagConfig()->lagId();
  BLINK_TRACE(8, "0x", Mox::hex(reinterpret_cast<uintptr_t>(this)),
              "::handleLag:  intfName: ", intfId_, " lagName: ", lag ? lag.stringValue() : "nil");
  active_ = sm.isIntfLagMemberActive(intfId_);

  // A port that no chip of ours carries is never programmed. It still counts as a member of its
  // port-channel, as it does when the port map is replayed, so that the port-channel holds a LAG
  // map id exactly while it has members.
  const bool petra = sm.isPetraPort(intfId_);
  if (petra) {
    MOX_TRACE(6, "doProcessLagMembership: Petra port, flush the phy intf and return");
    if (lag) sm.doRequestFlush({}, intfId_, KelpTopoFlushTypes::flushTypeNonGen2PlusPort);
  }
  sm.lagInputChangedIs(intfId_, true);
  sm.lagBacklogDir()->lagBacklogIs(intfId_, true);
  sm.doScheduleLagBacklogProcessing();

  const KelpStatusCache* const port = petra ? nullptr : sm.gen2PlusPort(intfId_);
  if (!port || port->spId == 0) return;
  if (sm.xactTopoStateConfigDir()->xactTopoStateConfigHas(port->spId)) {
    BLINK_TRACE(3, "xaction pending for spid ", port->spId);
    // The completion of that request arms the processor.
    sm.dirtyLagMemberIs(intfId_, true);
  } else {
    sm.doSetStpState(intfId_);
  }
}

}  // namespace Hardware::KelpTopo
