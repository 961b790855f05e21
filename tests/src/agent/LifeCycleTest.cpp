/*
 * The agent is started, held back, stopped and restarted while a simulated clock moves on, and its
 * log messages are compared with what the chips then hold. A start waits for the memory and for a
 * valid port map with a version. A test withholds one of these, lets time pass with wait, and
 * reads the collected events. Most tests then look at VLAN 10, which the constructor configures,
 * to see whether the agent did its work after the delay.
 */
#include <unistd.h>

#include "agent/KelpTopoAgent.h"
#include "agentsm/AgentSm.h"
#include "blinklog/Reader.h"
#include "mox/Log.h"
#include "support/Switch.h"

namespace Support {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

struct LifeCycle : Switch {
  LifeCycle() {
    // The sink captures this object, so it must not outlive it.
    Mox::logSinkIs([this](const Mox::LogEvent& event, const std::string& message) {
      events.push_back(Mox::join({event.name, ": ", message}));
    });
    addVlan(10, {trunk("Ethernet1"), access("Ethernet5")});
  }
  // This body runs before the base class is torn down, so messages logged during that teardown no
  // longer reach the events.
  ~LifeCycle() override { Mox::logSinkIs(nullptr); }

  void memoryReadyIs(bool ready) { box.board().frescoStatus()->readyIs(ready); }
  // Settling first lets pending work run at the present time, so that timers it starts count from
  // before the clock moves.
  void wait(Mox::Seconds duration) {
    settle();
    Mox::activityManager().advance(duration);
  }
  static std::string failure(const std::string& reason) {
    return "KELPTOPO_INIT_FAILED: KelpTopo agent initialization failed due to (" + reason +
           ") for the past (30) seconds.";
  }

  Names events;
};

TEST_F(LifeCycle, StartsAtOnceWhenAllIsReadyAndLogsNothing) {
  wait(60);
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet5"));
  EXPECT_THAT(events, IsEmpty());
}

TEST_F(LifeCycle, LateStartLogsOneFailureAndTheRecovery) {
  memoryReadyIs(false);
  db.kelpStatus.portMapValidIs(false);
  wait(10);
  memoryReadyIs(true);
  // The time adds up to 29.9 seconds, just short of the 30 after which a failure is logged.
  wait(19.9);
  EXPECT_THAT(events, IsEmpty());
  wait(100);
  // The memory became ready in the meantime, so the reason is worked out when the time is up, not
  // when the wait began. The further 70 seconds bring no second message.
  EXPECT_THAT(events, ElementsAre(failure("portMapValid being false")));
  EXPECT_THAT(chips().members(10), IsEmpty());

  events.clear();
  // All three changes happen before the agent gets a turn, and they must lead to one start and one
  // message.
  for (const bool valid : {true, false, true}) db.kelpStatus.portMapValidIs(valid);
  wait(100);
  EXPECT_THAT(events,
              ElementsAre("KELPTOPO_INIT_RECOVERED: Initialization of KelpTopo Agent succeeded."));
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet5"));
}

TEST_F(LifeCycle, AStartThatRaisesStopsTheProcessAndIsNoRecovery) {
  memoryReadyIs(false);
  wait(30);
  EXPECT_THAT(events, ElementsAre(failure("fresco memory not being ready")));

  // Too small for the shadows; the log goes where the death test reads.
  box.board().frescoStatus()->regionSizeIs(64);
  // The whole expression runs in the child process of the death test, so the sink and the memory
  // state of this process stay as they were.
  EXPECT_DEATH((Mox::logSinkIs(nullptr), memoryReadyIs(true), settle()),
               AllOf(HasSubstr("the agent failed to start: "), HasSubstr("of region KelpTopo"),
                     Not(HasSubstr("KELPTOPO_INIT_RECOVERED"))));
}

TEST_F(LifeCycle, FailureNamesAllThatIsMissingAndIsNotLoggedByAnAgentThatHasGone) {
  memoryReadyIs(false);
  wait(30);
  stopAgent();
  db.kelpStatus.portMapValidIs(false);
  // A new agent waits here and is stopped after 29 seconds, one short of its limit. The agent
  // after it counts its 30 seconds from the beginning, so 59 seconds give just one more message.
  wait(29);
  stopAgent();
  wait(30);
  EXPECT_THAT(events,
              ElementsAre(failure("fresco memory not being ready"),
                          failure("portMapValid being false and fresco memory not being ready")));
}

TEST_F(LifeCycle, PortMapWithoutAVersionHoldsTheStartAndIsNamedWhenNothingElseIsMissing) {
  db.kelpStatus.portMapVersionNumberIs(0);
  memoryReadyIs(false);
  wait(30);
  stopAgent();
  memoryReadyIs(true);
  wait(30);
  // The version was 0 during the first wait as well, but it is left out as long as another reason
  // exists.
  EXPECT_THAT(events, ElementsAre(failure("fresco memory not being ready"),
                                  failure("portMapVersionNumber being 0")));
  EXPECT_FALSE(agent().agentStarted());

  events.clear();
  raisePortMapVersion();
  wait(1);
  EXPECT_THAT(events,
              ElementsAre("KELPTOPO_INIT_RECOVERED: Initialization of KelpTopo Agent succeeded."));
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet5"));
}

TEST_F(LifeCycle, CreatesThePathsThatAreItsOwnButStopsWithoutAnyOther) {
  const std::string path = "hardware/kelp/topo/vlanFapConfig";
  const auto formerMasks = db.entities->entityDel(path);
  settle();
  // The agent has made the directory again and put one mask into it.
  EXPECT_EQ(db.entities->getEntity<Hardware::KelpTopo::VlanFapConfigDir>(path)->vlanFapMasks(), 1U);

  // A plain directory at this path is not what the agent can mount, so the restart has to stop the
  // process.
  db.entities->entityIs("interface/config/eth/phy/all", Mox::make<Mox::Dir>());
  EXPECT_STOPS(restart(), "mountStatus == Statehub::mountSuccess_");
}

TEST_F(LifeCycle, WhatIsMountedStaysThereWhileTheAgentWaitsToStart) {
  memoryReadyIs(false);
  settle();
  // The entity leaves the tree after the agent has mounted it, and the start that follows must
  // work from the mounted object rather than look the path up again.
  const auto config = db.entities->entityDel("bridging/config");
  memoryReadyIs(true);
  settle();
  EXPECT_THAT(chips().members(10), ElementsAre("Ethernet1", "Ethernet5"));
}

TEST_F(LifeCycle, OnlyExactlyOneInTheEnvironmentAllowsVerifying) {
  // The value 01 shows that the text is compared, not the number it stands for.
  for (const char* value : {"1", "01", "true", ""}) {
    // A restart is needed for each value, as a running agent is not expected to notice the change.
    setenv("VERIFY", value, 1);
    restart();
    EXPECT_EQ(agent().agentSm()->verifyEnabled(), value == std::string("1")) << value;
  }
  // The environment belongs to the whole process and would carry over into later tests.
  unsetenv("VERIFY");
}

TEST_F(LifeCycle, TracesIntoTheFileThatTheEnvironmentNames) {
  setenv("BLINKLOG_DISABLE", "", 1);
  settle();
  EXPECT_EQ(Blinklog::theTraceFile, nullptr);
  unsetenv("BLINKLOG_DISABLE");

  setenv("BLINKLOGDIR", folder.path().c_str(), 1);
  restart();
  // The file is open by now, so the variable is no longer needed, and the next restart has to do
  // without it.
  unsetenv("BLINKLOGDIR");
  EXPECT_EQ(Blinklog::readTraceFile(folder.path() + "/KelpTopo.blg").front().text,
            "Blinklog is on for: KelpTopo.");

  Blinklog::close();
  restart();
  EXPECT_NO_THROW(
      Blinklog::readTraceFile(Mox::join({folder.path(), "/KelpTopo-", getpid(), ".blg"})));
}

TEST_F(LifeCycle, TearDownAtAnyTurnLeavesNothingBehindAndTheNextAgentFinishesTheWork) {
  joinLag("Ethernet2", "Port-Channel1");
  setMirrorKey("Ethernet3", true);
  // Each pass stops the agent one turn later than the last, from 0 to 11 turns, and uses a new
  // VLAN from 20 to 31, so earlier work cannot satisfy the checks.
  for (int turns = 0; turns < 12; ++turns) {
    const int vlan = 20 + turns;
    addVlan(vlan, {trunk("Port-Channel1"), access("Ethernet6")});
    // On odd passes the requests are stuck in the ring when the agent goes.
    if (turns % 2 == 1) holdRing();
    runTurns(turns);
    stopAgent();
    EXPECT_EQ(db.bridgingConfig.firstNotifiee(), nullptr);
    EXPECT_EQ(db.kelpStatus.firstNotifiee(), nullptr);
    // The one reference left is not the agent's, so more than one would mean that something of the
    // agent is still alive.
    EXPECT_EQ(db.bridgingConfig.references(), 1U) << "after " << turns << " turns";

    releaseRing();
    settle();
    EXPECT_THAT(chips().members(vlan), ElementsAre("Ethernet2", "Ethernet6"));
    // Ethernet3 is tagged through its mirror key without being a member, and Ethernet6 is a member
    // but, as an access port, not tagged.
    EXPECT_THAT(chips().tagged(vlan), ElementsAre("Ethernet2", "Ethernet3"));
    stopAgent();
  }
}

}  // namespace
}  // namespace Support
