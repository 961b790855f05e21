// The main state machine's reactors on the inputs that decide VLAN membership and egress tags.
// Binding one to its first object replays nothing unless it says so: what is there at start-up is
// taken in with the first port-map version, when the ports have their numbers.
#pragma once

#include "agentsm/AgentSm.h"
#include "types/PortMapVersion.h"

namespace Hardware::KelpTopo {

class AgentSm::MoxBrConfig final : public Mox::Reactor<const Bridging::Config, AgentSm> {
  using Reactor::Reactor;
  void onVlanConfig(VlanId vid) override { owner().handleVlanConfig(vid); }
  void handleRebind() override { owner().handleVlanConfig(); }
};

class AgentSm::MoxVlanBacklogDir final : public Mox::Reactor<VlanBacklogDir, AgentSm> {
  using Reactor::Reactor;
  void onVlanBacklog(VlanId vlan) override { owner().handleVlanBacklog(vlan); }
};

class AgentSm::MoxLagInputConfig final : public Mox::Reactor<const Lag::Input::Config, AgentSm> {
  using Reactor::Reactor;
  void onPhyIntf(IntfId port) override { owner().handleEthPhyIntfLagConfig(port); }
  void handleRebind() override { owner().handleEthPhyIntfLagConfig(); }
};

/// Has the hardware STP state of a port decided again when the chips take it into this LAG or out.
class AgentSm::MoxLagStatus final : public Mox::Reactor<const Kelp::LagStatus, AgentSm> {
 public:
  using Reactor::Reactor;

  /// Does nothing before the main state machine is initialised, which then calls it again.
  void handleInitialized() override;

 private:
  void onMemberId(IntfId port) override { handleMember(port); }
  void handleRebind() override { handleMember(); }
  void doCleanup() override;

  void handleMember(IntfId port);
  /// Every port that is configured into the LAG, whether or not the chips list it.
  void handleMember();

  bool initialized_ = false;
};

class AgentSm::MoxKelpStatus final : public PortMapReactor<AgentSm> {
  using PortMapReactor::PortMapReactor;

  void onLagStatus(IntfId lag) override {
    owner().lagStatusFollow(lag, notifier()->lagStatus(lag));
  }
  void handleRebind() override {
    owner().lagStatusFollowAll(notifier()->lagStatusIterator());
    PortMapReactor::handleRebind();
  }
};

/// Tells the writer whether this port is a mirror destination.
class AgentSm::MoxIntfMirrorStatus final
    : public Mox::Reactor<const Interface::EthIntfStatus, AgentSm> {
 public:
  using Reactor::Reactor;

  bool isDestination() const { return destination_; }
  void handleMirrorFwdModelInputs();

 private:
  void onForwardingModelInputs(const Mox::String8& key) override {
    handleMirrorFwdModelInputs(key);
  }
  void handleInitialized() override;
  void handleRebind() override;
  void doCleanup() override;

  void handleMirrorFwdModelInputs(const Mox::String8& key);
  void destinationIs(bool destination);

  bool destination_ = false;
};

/// Keeps a mirror reactor for every status, from the start.
class AgentSm::MoxEthIntfStatusDir final
    : public Mox::Reactor<const Interface::EthIntfStatusDir, AgentSm> {
  using Reactor::Reactor;

  void onIntfStatus(IntfId intf) override {
    owner().handleEthIntfStatus(intf);
    owner().intfMirrorStatusFollow(intf, notifier()->intfStatus(intf));
  }
  void handleInitialized() override {
    owner().intfMirrorStatusFollowAll(notifier()->intfStatusIterator());
  }
  void handleRebind() override {
    owner().handleEthIntfStatus();
    handleInitialized();
  }
};

class AgentSm::MoxVCableStatus final : public Mox::Reactor<const Kelp::VcableVlanTrans, AgentSm> {
  using Reactor::Reactor;
  void onDefaultEve(IntfId port) override { owner().handleVCableEve(port); }
  void handleRebind() override { owner().handleVCableEve(); }
};

}  // namespace Hardware::KelpTopo
