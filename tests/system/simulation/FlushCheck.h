// Keeps account of the MAC flushes: a port or LAG that has left a programmed VLAN is owed one, also
// across restarts, and there are never more requests than the MAC-table agent can bear.
//
// The agent remembers members by system port id and by LAG map id. So it owes nothing to a port
// that has left the port map meanwhile, or has moved while the agent was down, nor to a LAG whose
// id has passed on; until it is handed out again, an id names the LAG that had it last, also after
// a restart. A flush that is still condensed when the agent stops is owed by the next one,
// unless the member has lost its place or id meanwhile, or is back by the time the agent last
// programmed the VLAN or the next one does: the records can't tell it from one that never left.
#pragma once

#include "system/simulation/Insides.h"
#include "system/simulation/Model.h"

namespace Simulation {

class FlushCheck : public Mox::PtrInterface {
  class MoxRequests;

 public:
  FlushCheck(const Scene& scene, const Sim::Database& db);

  /// After every step and every turn.
  void observe(const Model& model, const std::optional<Insides>& agent);
  void agentStops(const Insides& agent);
  /// Once every request is answered and the agent is idle.
  void checkNothingOwed(const Insides& agent) const;

  U32 mostOutstanding() const { return mostOutstanding_; }

  MOX_REACTOR(requests, MoxRequests, const Hardware::KelpMact::HostFlushRequestDir);

 private:
  using Member = std::pair<VlanId, IntfId>;
  enum class Standing {
    programmed,
    /// Has left the inputs. It may be back before the agent looks.
    leaving,
    /// Likewise, and has been flushed since.
    flushed,
  };

  void handleRequest(const Hardware::KelpMact::HostFlushKey& key);
  void cover(const Hardware::KelpMact::HostFlushKey& key);
  void followIdentities(const Model& model, const Insides& agent);
  void forget(IntfId intf);
  /// Learns under its name as far as the agent can tell: a LAG needs an id for that.
  bool carries(const Model& model, const Member& member);
  void settle(VlanId vlan, const Model& model);

  const Scene& scene_;
  const Sim::Database& db_;
  std::map<Member, Standing> members_;
  /// With whether the agent's records can still name it: not once it has lost its place or id.
  std::map<Member, bool> owed_;
  PortMap portMap_;
  /// As of the last observation.
  std::optional<Insides> agent_;
  std::map<IntfId, std::optional<U32>> mapIds_;
  /// The LAGs that have lost their id, and which it was.
  std::map<IntfId, U32> formerIds_;
  bool restarting_ = true;
  U32 mostOutstanding_ = 0;
};

}  // namespace Simulation
