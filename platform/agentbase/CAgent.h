// The base of every agent. A runner creates one by its type name (Mox::newInstance), tells it where
// it runs, calls `doInit`, and tears it down by dropping its reference.
#pragma once

#include "statehub/Statehub.h"

namespace AgentBase {

class CAgent : public Mox::Entity, public Statehub::Mounter {
 public:
  using Entity::Entity;

  MOX_FIELD(entityManager, Mox::Ptr<Statehub::EntityManager>);
  MOX_FIELD(cellId, U16);
  /// The prefix of the paths that belong to this agent's cell.
  MOX_FIELD(cellPath, Mox::String8);

  /// Asks for the agent's mounts; `doMountsComplete` follows on a later turn.
  virtual void doInit() = 0;
};

}  // namespace AgentBase
