/*
 * Copies the VLAN of each switch interface configuration into the table. Changes of an entry and
 * of its VLAN both end in `handleSwitchIntfConfig`, which reads the current state afresh, so a
 * repeat gives the same result.
 */
#include "intfvlanid/IntfVlanId.h"

namespace IntfVlanId {

class ConfigSm::MoxSwitchIntfConfig final
    : public Mox::Reactor<const Bridging::SwitchIntfConfig, ConfigSm> {
  using Reactor::Reactor;
  void onVlan() override { owner().handleSwitchIntfConfig(notifier()->intfId()); }
};

class ConfigSm::MoxConfig final : public Mox::Reactor<const Bridging::Config, ConfigSm> {
  using Reactor::Reactor;

  void onSwitchIntfConfig(Fabra::IntfId intfId) override { owner().handleSwitchIntfConfig(intfId); }
  void handleInitialized() override {
    // Catches up on the entries that were there before the reactor.
    for (const auto intfId : notifier()->switchIntfConfigKeys()) onSwitchIntfConfig(intfId);
  }
};

ConfigSm::ConfigSm(const Inputs& inputs) : inputs_(inputs) { configIs(inputs.config); }

void ConfigSm::handleSwitchIntfConfig(Fabra::IntfId intfId) {
  const Bridging::SwitchIntfConfig* const entry = config()->switchIntfConfig(intfId);
  // Follows the entry's own VLAN changes from here on; `entry` may be null.
  switchIntfConfigFollow(intfId, entry);
  if (entry && entry->vlan()) {
    intfVlanIdTable()->vlanIdIs(intfId, entry->vlan());
  } else {
    intfVlanIdTable()->vlanIdDel(intfId);
  }
}

}  // namespace IntfVlanId
