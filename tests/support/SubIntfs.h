// Subinterfaces in the state database.
#pragma once

#include "box/Database.h"

namespace Support {

/// Gives a subinterface all that it takes to be programmed, or changes it in place. 0 is none.
inline void setSubIntf(Sim::Database& db, std::string_view name, int tag, int internalVlan) {
  const Fabra::IntfId id(name);
  db.subIntfConfig.intfConfigIs(id)->vlanTagIs(Bridging::VlanIdOrNone(tag));
  db.bridgingConfig.switchIntfConfigIs(id)->vlanIs(Bridging::VlanIdOrNone(internalVlan));
  db.subIntfStatus.intfStatusIs(id)->stateIs(Interface::SubIntfStatus::up);
}

inline void removeSubIntf(Sim::Database& db, std::string_view name) {
  const Fabra::IntfId id(name);
  db.subIntfConfig.intfConfigDel(id);
  db.bridgingConfig.switchIntfConfigDel(id);
  db.subIntfStatus.intfStatusDel(id);
}

}  // namespace Support
