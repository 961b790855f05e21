// The life of one switch, which a seed decides from end to end. A step changes an input or is a
// fault, and is followed by any number of loop turns, often none. Some checks run after every step
// and turn, and the others whenever the agent has become idle.
#pragma once

#include "support/Checks.h"
#include "system/simulation/ChipCheck.h"
#include "system/simulation/FlushCheck.h"
#include "system/simulation/Inputs.h"

namespace Simulation {

/// What the runs have been through.
struct Tally {
  U64 steps = 0;
  U64 turns = 0;
  U64 crashes = 0;
  U64 crashesInStartUp = 0;
  U64 crashesWithRingBusy = 0;
  U64 crashesWhileIdle = 0;
  U64 crashesWithRingHeld = 0;
  U64 cleanStops = 0;
  /// Crashes and stops while flushes were condensed, and of those while the driver had stalled.
  U64 endsWithFlushesCondensed = 0;
  U64 endsWithFlushesStalled = 0;
  U64 cleanStopsWithFlushesCondensed = 0;
  /// LAGs that had a LAG map id in the last agent and none in the next, LAGs that lost theirs
  /// while others waited for one, and LAG members outside the port map that left their LAG.
  U64 lagIdsGivenUpAtStart = 0;
  U64 lagIdsReleasedWhileWaiting = 0;
  /// Port-channels that lost their members while they waited for a LAG map id.
  U64 waitersWithoutMembers = 0;
  U64 unmappedMembersLeft = 0;
  U64 idleChecks = 0;
  /// Of those, the ones with a port-channel that waits for a LAG map id.
  U64 idleChecksWithLagWaiting = 0;
  U64 idleChecksWithMemberListedApart = 0;
  /// Idle checks with a port that a VLAN holds out, of which the first after a start, and how
  /// often a port had joined such a VLAN, or been let back in, since the last idle check.
  U64 idleChecksWithPortHeldOut = 0;
  U64 startsWithPortHeldOut = 0;
  U64 portsJoiningWhileOneIsHeldOut = 0;
  U64 portsLetBackIn = 0;
  /// Ports newly published as not forwarding, of which the chips were looked at.
  U64 publishedBlocksChecked = 0;
  /// Tags that such a port translates into a VLAN of the topology, or programs as one of them.
  U64 publishedTagsChecked = 0;
  U32 mostFlushesOutstanding = 0;
  /// Rare combinations, as they came (with the waiters above): a port left its port-channel while
  /// its own state in the topology of a VLAN blocked it; the agent ended between a change of a
  /// port's LAG input and the next LAG status of the port; a port-map version moved a mirror
  /// destination or a virtual cable.
  U64 blockedPortsLeavingLags = 0;
  U64 restartsBeforeLagStatus = 0;
  U64 rolePortsMoved = 0;
};

class Run {
 public:
  Run(U32 seed, Journal& journal, Tally& tally);
  ~Run();

  /// Raises a `Failure` at the first check that doesn't hold.
  void play();

 private:
  using Step = void (Run::*)();

  // Run.cpp: the steps, and the faults among them.
  void step();
  void changeInput(void (Inputs::*change)() = &Inputs::change);
  void start();
  void stop();
  void crash();
  void restartAtRest();
  void endAmidFlushes();
  void stallRing();
  void changeLagsAsTheRingGoes();
  void withholdReports();
  void trickleReports();
  void letReportsThrough(U32 count);
  void pileUpFlushes();
  void sliceTime();
  void interrupt();
  void waitOutQuietPeriod();
  void recover();
  void endAgent(bool crashes);
  U32 endlessTurns() const;
  void runTurns(U32 most);
  void runUntilIdle();

  // Checks.cpp
  void observe();
  void followPortMap();
  void followMapIds(const Insides& agent);
  void checkIdleAgent(const Insides& agent);
  void checkPublished() const;
  void tallyHeldOutPorts();
  void tallyNewModel();
  void tallyMovedRoles(const PortMap& next);
  void checkNewBlocks(const std::optional<Insides>& agent);
  std::vector<std::pair<IntfId, Place>> carriedAs(const Insides& agent, IntfId intf) const;
  void checkNewBlock(const Insides& agent, IntfId intf, Bridging::Topology::PortState state,
                     VlanId id, const VlanEntries& entries);
  void checkNewBlockOfTags(const Insides& agent, IntfId intf, Bridging::Topology::PortState state,
                           const Mox::Name& topology);
  void verify();
  void handleChipChange(const Sim::Chips::Change& change);

  Journal& journal_;
  Tally& tally_;
  Random random_;
  const Scene scene_{random_};
  Swarm swarm_{random_, scene_};
  const Support::TempFolder folder_;
  Sim::Database db_;
  Sim::Box box_{folder_.path(), scene_.describe(db_)};
  Inputs inputs_{scene_, db_, random_, journal_, swarm_};
  Region region_{scene_, *box_.board().frescoStatus()};
  ChipCheck chipCheck_{box_.board().chips(), region_};
  const Mox::Ptr<FlushCheck> flushCheck_ = Mox::make<FlushCheck>(scene_, db_, box_.board().chips());

  Mix<Step> faults_;
  /// Of so many steps, one lets the loop run dry.
  const U32 patience_ = random_.pick({2, 5, 20});
  /// Some runs do without, because a pass gives the writer fresh vectors and might hide stale ones.
  const bool verifies_ = !random_.oneIn(4);
  bool ringHeld_ = false;
  bool reportsWithheld_ = false;
  /// Of so many readings of the clock, one ends the time slice; 0 for none.
  U32 readingsPerSlice_ = 0;
  Mox::Seconds timeToPass_ = 0;

  /// The port map in force, and the version under which the running agent has taken it.
  PortMap portMap_;
  U32 versionInForce_ = 0;
  /// As the running agent has them.
  std::set<IntfId> lagsWithoutId_;
  std::set<IntfId> waitingLags_;
  /// None while it is out of date.
  std::optional<Model> model_;
  /// The idle checks have held, and nothing has happened since.
  bool checked_ = false;
  /// The running agent has been idle.
  bool upToSpeed_ = false;
  /// The chips were right, and no input has changed since: restarts or not, they must stay so.
  bool undisturbed_ = false;
  std::string disturbance_;

  /// The interrupts that the running agent has had, and when each FAP's repeats will be repaired.
  std::set<Kelp::Interrupts::KelpInterruptData> interruptsSeen_;
  std::map<U32, Mox::Seconds> garbledUntil_;
  /// The FAPs that may have been garbled since they were last seen right.
  std::set<U32> unrepaired_;

  /// The port states as published when last observed.
  decltype(Published::portStates) published_;
  /// The translations of each interface when last observed.
  std::map<IntfId, Translations> translationsSeen_;
  /// By VLAN, the ingress places and those held out, as the model had them at the last idle check.
  std::map<VlanId, std::pair<Places, Places>> heldOutAtRest_;
  /// As the last model had them: the interface that acts for each port.
  std::map<IntfId, IntfId> actorsModelled_;
};

}  // namespace Simulation
