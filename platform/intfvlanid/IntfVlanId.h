// The internal VLAN of each interface that has one, as a table that is cheap to watch.
#pragma once

#include "bridging/Config.h"
#include "mox/Reactor.h"

namespace IntfVlanId {

class Table : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onVlanId(Fabra::IntfId) {}
  };

  using Entity::Entity;

  MOX_VALUES(vlanId, VlanId, Fabra::IntfId, Bridging::VlanIdOrNone);
};

/// Keeps a table in step with the bridging configuration, and leaves it as it is when it goes.
class ConfigSm : public Mox::PtrInterface {
  class MoxConfig;
  class MoxSwitchIntfConfig;

 public:
  struct Inputs {
    Mox::Ptr<const Bridging::Config> config;
    Mox::Ptr<Table> intfVlanIdTable;

    bool operator==(const Inputs&) const = default;
  };

  explicit ConfigSm(const Inputs& inputs);

  MOX_INPUTS();
  MOX_INPUT(intfVlanIdTable);
  MOX_REACTOR(config, MoxConfig, const Bridging::Config);
  MOX_REACTORS(switchIntfConfig, Fabra::IntfId, MoxSwitchIntfConfig,
               const Bridging::SwitchIntfConfig);

 private:
  void handleSwitchIntfConfig(Fabra::IntfId intfId);
};

}  // namespace IntfVlanId
