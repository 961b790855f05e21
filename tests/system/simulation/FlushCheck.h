// Keeps account of the MAC flushes: a port or LAG that has left a programmed VLAN is owed one, also
// across restarts, and there are never more requests than the MAC-table agent can bear: the driver
// begins no batch while 50 are outstanding.
//
// The agent remembers members by system port id and by LAG map id. So it owes nothing to a port
// that has left the port map meanwhile, or has moved while the agent was down. A LAG is owed its
// flush by name whatever happens to its id: until the id is handed out again it names the LAG that
// had it last, also after a restart, and it is handed out only once those flushes are written.
// A member that the writer leaves out for its role, which no input shows, may be flushed while the
// inputs still carry it: it is owed nothing more for as long as the chips have it in neither entry.
// A port-channel is in those entries only through its ports. One that has no member at all, neither
// in the inputs nor as the agent has applied them, is in none. One whose members have no place on
// the chips, outside the port map or on a FAP that the agent doesn't program, can't be told from
// them and counts as on them: its LAG map id keeps its bit in its VLANs' records, so it is owed a
// flush as it leaves, whatever was flushed while it was in. But one that was flushed while out, and
// has lost every place since, is back only once the VLAN's records hold its id again: the agent
// dropped the id from them with that flush, as the writer held its ports out, and puts it back as
// it next programs the VLAN with it forwarding. Until then no port of it can have learned.
// A clean stop writes what is still condensed. A flush that is still condensed when the agent
// crashes is owed by the next one, unless the member has lost its place meanwhile, or is back by
// the time the agent last programmed the VLAN or the next one does: the records can't tell it from
// one that never left.
#pragma once

#include "system/simulation/Insides.h"
#include "system/simulation/Model.h"

namespace Simulation {

class FlushCheck : public Mox::PtrInterface {
  class MoxRequests;

 public:
  FlushCheck(const Scene& scene, const Sim::Database& db, const Sim::Chips& chips);

  /// After every step and every turn.
  void observe(const Model& model, const std::optional<Insides>& agent);
  /// `crashes`: what the agent holds only in memory is lost with it.
  void agentStops(const Insides& agent, bool crashes);
  /// Once every request is answered and the agent is idle.
  void checkNothingOwed(const Insides& agent) const;

  U32 mostOutstanding() const { return mostOutstanding_; }
  /// LAGs that had an id in the last agent and have none in the next, and LAGs that lost theirs
  /// while others waited for one.
  U32 idsGivenUpAtStart() const { return idsGivenUpAtStart_; }
  U32 idsReleasedWhileWaiting() const { return idsReleasedWhileWaiting_; }

  MOX_REACTOR(requests, MoxRequests, const Hardware::KelpMact::HostFlushRequestDir);

 private:
  using Member = std::pair<VlanId, IntfId>;
  enum class Standing {
    programmed,
    /// Has left the inputs. It may be back before the agent looks.
    leaving,
    /// Likewise, and has been flushed since.
    flushed,
    /// Still carried by the inputs, but in neither entry on the chips, and flushed since.
    flushedWhileOut,
  };

  void handleRequest(const Hardware::KelpMact::HostFlushKey& key);
  void cover(const Hardware::KelpMact::HostFlushKey& key);
  void followIdentities(const Model& model, const Insides& agent);
  void forget(IntfId intf);
  /// Learns under its name as far as the agent can tell: a LAG needs an id for that.
  bool carries(const Model& model, const Member& member);
  /// Some port that it acts for is in an ingress or egress entry of the VLAN on the chips.
  bool onChips(const Member& member) const;
  /// A member flushed while out has come back to the chips.
  bool isBack(const Member& member) const;
  void settle(VlanId vlan, const Model& model);

  const Scene& scene_;
  const Sim::Database& db_;
  const Sim::Chips& chips_;
  std::map<Member, Standing> members_;
  /// As of the last observation: the ports that each interface acts for, and the port-channels
  /// that have no member at all, neither in the inputs nor as the agent has applied them.
  std::map<IntfId, Places> actingFor_;
  std::set<IntfId> memberless_;
  /// With whether the agent's records can still name it: not once it has lost its place.
  std::map<Member, bool> owed_;
  PortMap portMap_;
  /// As of the last observation.
  std::optional<Insides> agent_;
  std::map<IntfId, std::optional<U32>> mapIds_;
  /// The LAGs that have lost their id, and which it was.
  std::map<IntfId, U32> formerIds_;
  bool restarting_ = true;
  /// A clean stop writes past the driver's limit.
  bool stopping_ = false;
  /// The keys outstanding, the last one written in this turn, and the first count of outstanding
  /// requests at which a batch began though the driver should have waited.
  std::set<Hardware::KelpMact::HostFlushKey> outstanding_;
  std::optional<Hardware::KelpMact::HostFlushKey> lastWritten_;
  std::optional<U32> batchPastLimit_;
  U32 mostOutstanding_ = 0;
  U32 idsGivenUpAtStart_ = 0;
  U32 idsReleasedWhileWaiting_ = 0;
};

}  // namespace Simulation
