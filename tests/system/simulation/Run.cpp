#include "system/simulation/Run.h"

#include "mox/Log.h"

namespace Simulation {
namespace {

constexpr U32 stepsPerRun = 250;

constexpr Mox::Seconds tick = 1e-6;
constexpr Mox::Seconds timeSlice = 0.01;
constexpr Mox::Seconds quietPeriod = 300;

/// The last is not the agent's business.
constexpr U32 interruptIds[] = {10458, 10459, 10468, 10200, 10201,
                                10202, 10117, 10118, 10119, 10460};

}  // namespace

Run::Run(U32 seed, Journal& journal, Tally& tally)
    : journal_(journal), tally_(tally), random_(seed) {
  journal_.note("all that on ", scene_.stringValue(), ", ", swarm_.stringValue());
  using enum Leaning;
  const std::tuple<Step, U32, Groups> usualWeights[] = {
      {&Run::crash, 3, {lagsAcrossRestarts}},
      {&Run::stop, 1, {lagsAcrossRestarts}},
      {&Run::restartAtRest, 1, {lagsAcrossRestarts}},
      {&Run::stallRing, 8, {}},
      {&Run::changeLagsAsTheRingGoes, 2, {lagsUnderSpanningTree}},
      {&Run::sliceTime, 2, {}},
      {&Run::interrupt, 1, {}},
      {&Run::withholdReports, 1, {}},
      {&Run::trickleReports, 1, {}},
      {&Run::recover, 1, {}},
      {&Run::waitOutQuietPeriod, 1, {}},
      {&Run::endAmidFlushes, 1, {lagsAcrossRestarts}},
  };
  faults_.add(&Run::stallRing, 8);
  for (const auto& [fault, weight, groups] : usualWeights) {
    faults_.add(fault, swarm_.weight(weight, groups));
  }
  if (scene_.crowded) faults_.add(&Run::pileUpFlushes, 8 + faults_.total() / 20);

  Mox::activityManager().useVirtualTime();
  Mox::activityManager().readCostIs([this] {
    const bool sliceEnds = readingsPerSlice_ != 0 && random_.oneIn(readingsPerSlice_);
    return tick + (sliceEnds ? timeSlice : 0) + std::exchange(timeToPass_, 0);
  });
  Mox::logSinkIs(
      [this](const auto&, const Mox::String8& text) { journal_.note("logged: ", text); });
  box_.board().chips().observerIs([this](const auto& change) { handleChipChange(change); });
}

Run::~Run() {
  if (const auto agent = Insides::of(box_)) flushCheck_->agentStops(*agent, /*crashes=*/false);
  box_.stopAgent();
  Mox::activityManager().readCostIs(nullptr);
  Mox::logSinkIs(nullptr);
  tally_.mostFlushesOutstanding =
      std::max(tally_.mostFlushesOutstanding, flushCheck_->mostOutstanding());
  tally_.lagIdsGivenUpAtStart += flushCheck_->idsGivenUpAtStart();
  tally_.lagIdsReleasedWhileWaiting += flushCheck_->idsReleasedWhileWaiting();
  tally_.unmappedMembersLeft += inputs_.unmappedMembersLeft;
  tally_.restartsBeforeLagStatus += inputs_.restartsBeforeLagStatus;
}

void Run::play() {
  for (U32 n = 0; n < stepsPerRun; ++n) {
    step();
    ++tally_.steps;
    observe();
    random_.oneIn(patience_) ? runUntilIdle() : runTurns(random_.pick({0, 0, 0, 1, 1, 2, 3}));
  }
  recover();
}

void Run::step() {
  if (!box_.agent()) return random_.oneIn(3) ? start() : changeInput();
  // Start-up takes only a few turns, and would hardly ever be hit.
  if (!upToSpeed_ && random_.oneIn(20)) return random_.oneIn(4) ? stop() : crash();
  if (!db_.kelpStatus.portMapValid() && random_.oneIn(5)) return inputs_.validatePortMap();
  if (db_.kelpStatus.portMapVersionNumber() == 0 && random_.oneIn(5)) return inputs_.raiseVersion();
  random_.oneIn(swarm_.stepsPerFault()) ? (this->*faults_.pick(random_))() : changeInput();
}

void Run::changeInput(void (Inputs::*change)()) {
  model_.reset();
  checked_ = undisturbed_ = false;
  (inputs_.*change)();
}

void Run::start() {
  if (random_.oneIn(4)) {
    journal_.note("the published state is lost");
    Published().restore(db_);
    published_.clear();
    db_.flushRequests.flushRequestDelAll();
    db_.flushReports.flushReportDelAll();
  }
  // The agent waits for the first version, and the chips must stay as they are meanwhile.
  if (random_.oneIn(8)) inputs_.numberPortMapAfresh();
  journal_.note("START");
  box_.startAgent();
}

void Run::stop() {
  journal_.note("STOP");
  ++tally_.cleanStops;
  endAgent(/*crashes=*/false);
}

/// Tears the agent down, and then takes back whatever that has done.
void Run::crash() {
  journal_.note("CRASH");
  ++tally_.crashes;
  tally_.crashesInStartUp += !upToSpeed_;
  tally_.crashesWithRingBusy += !box_.board().ringEmpty();
  tally_.crashesWhileIdle += undisturbed_;
  tally_.crashesWithRingHeld += ringHeld_;

  const Bytes region = region_.save();
  const Published published = Published::in(db_);
  box_.board().holdRing();
  endAgent(/*crashes=*/true);
  if (!ringHeld_) box_.board().releaseRing();
  published.restore(db_);
  region_.restore(region);
}

void Run::endAgent(bool crashes) {
  if (const auto agent = Insides::of(box_)) {
    tally_.endsWithFlushesCondensed += agent->hasCondensedFlushes();
    tally_.endsWithFlushesStalled += agent->hasCondensedFlushes() && agent->flushesStalled();
    tally_.cleanStopsWithFlushesCondensed += !crashes && agent->hasCondensedFlushes();
    flushCheck_->agentStops(*agent, crashes);
    // Only a switch port gets its LAG map id back, and while others wait, another may take it.
    const auto passesOn = [&](IntfId lag) {
      return agent->mapIdOf(lag) && !db_.bridgingConfig.switchIntfConfigHas(lag);
    };
    if (agent->waitingLags() != 0 && std::ranges::any_of(scene_.lags, passesOn)) {
      undisturbed_ = false;
    }
  }
  inputs_.agentEnds();
  box_.stopAgent();
  versionInForce_ = 0;
  waitingLags_.clear();
  checked_ = upToSpeed_ = false;
  // The next agent begins with a download of every table.
  interruptsSeen_.clear();
  garbledUntil_.clear();
}

/// Left to chance, an input would nearly always change before a restart is over.
void Run::restartAtRest() {
  recover();
  do {
    random_.oneIn(4) ? stop() : crash();
    start();
    if (random_.oneIn(2)) stallRing();
    runTurns(random_.below(8));
  } while (random_.oneIn(3));
  recover();
}

/// A departure is flushed a turn after its VLAN has completed, or once the MAC-table agent has
/// caught up: the agent ends in between.
void Run::endAmidFlushes() {
  if (random_.oneIn(2)) {
    changeInput(&Inputs::changeManyMembers);
    observe();
  }
  for (U32 turns = 0; turns < endlessTurns(); ++turns) {
    const std::optional<Insides> agent = Insides::of(box_);
    if ((agent && agent->hasCondensedFlushes()) || Mox::activityManager().idle()) break;
    runTurns(1);
  }
  random_.oneIn(4) ? stop() : crash();
}

void Run::stallRing() {
  if (!ringHeld_) {
    journal_.note("hold the ring");
    box_.board().holdRing();
    ringHeld_ = true;
  } else if (random_.oneIn(2)) {
    journal_.note("release the ring");
    box_.board().releaseRing();
    ringHeld_ = false;
  } else {
    // A VLAN takes a few cmdlets, and a port with a role thousands.
    const U32 cmdlets = random_.between(1, random_.pick({3, 10, 30, 10'000}));
    journal_.note("let ", cmdlets, " cmdlets through");
    box_.board().letThrough(cmdlets);
  }
}

/// The VLANs that a topology waits for may then complete before the agent has processed the change.
void Run::changeLagsAsTheRingGoes() {
  changeInput(&Inputs::changeLagMembersUnderStates);
  if (!ringHeld_) return;
  journal_.note("release the ring");
  box_.board().releaseRing();
  ringHeld_ = false;
}

void Run::withholdReports() {
  reportsWithheld_ = !reportsWithheld_;
  journal_.note(reportsWithheld_ ? "withhold" : "send", " the flush reports");
  box_.macTableAgent().withheldIs(reportsWithheld_);
  checked_ = false;
}

/// Single changes would never bring the flush driver to its limit.
void Run::pileUpFlushes() {
  if (!reportsWithheld_) withholdReports();
  for (U32 round = random_.between(5, 20); round > 0; --round) {
    changeInput(&Inputs::changeManyMembers);
    observe();
    runUntilIdle();
  }
  // One by one, the reports take the driver down to its limit, where it must wait on.
  for (U32 reports = random_.between(2, 10); reports > 0; --reports) {
    letReportsThrough(1);
    runTurns(random_.between(1, 3));
  }
  // The driver has stalled, with departures that wait for it.
  if (random_.oneIn(3)) endAmidFlushes();
}

/// A few at a time, the reports bring the driver down to its limit now and then.
void Run::trickleReports() {
  if (!reportsWithheld_) return withholdReports();
  letReportsThrough(random_.between(1, 3));
}

void Run::letReportsThrough(U32 count) {
  journal_.note("let ", count, " flush reports through");
  box_.macTableAgent().letThrough(count);
  checked_ = false;
}

void Run::sliceTime() {
  readingsPerSlice_ = random_.pick({0, 1, 1, 3});
  journal_.note("readings of the clock per time slice: ", readingsPerSlice_);
}

void Run::interrupt() {
  Kelp::Interrupts::KelpInterruptData interrupt;
  if (!interruptsSeen_.empty() && random_.oneIn(2)) {
    interrupt = random_.pick(interruptsSeen_);
  } else {
    interrupt.device = Mox::join({"Fap", random_.below(scene_.slots.size())});
    interrupt.id = random_.pick(interruptIds);
  }
  journal_.note("interrupt ", interrupt.id, " of ", interrupt.device);
  checked_ = undisturbed_ = false;
  unrepaired_.insert(db_.kelpStatus.fapId(interrupt.device).value());
  db_.interruptStatus.interruptIs(interrupt, db_.interruptStatus.interrupt(interrupt) + 1);
  if (Insides::of(box_) && !interruptsSeen_.insert(interrupt).second) {
    garbledUntil_[db_.kelpStatus.fapId(interrupt.device).value()] = Mox::now() + quietPeriod;
  }
}

void Run::waitOutQuietPeriod() {
  journal_.note("the quiet period passes");
  timeToPass_ = quietPeriod;
  const Mox::Seconds now = Mox::now();
  if (std::erase_if(garbledUntil_, [&](const auto& fap) { return fap.second <= now; })) {
    checked_ = false;
  }
}

/// Ends every fault. Whatever went before, the agent must then become idle, and be right.
void Run::recover() {
  if (!box_.agent()) start();
  if (!db_.kelpStatus.portMapValid()) inputs_.validatePortMap();
  if (db_.kelpStatus.portMapVersionNumber() == 0) inputs_.raiseVersion();
  if (reportsWithheld_) withholdReports();
  if (!garbledUntil_.empty()) waitOutQuietPeriod();
  journal_.note("let everything settle");
  box_.board().releaseRing();
  ringHeld_ = false;
  observe();
  runUntilIdle();
  if (!box_.idle() || !checked_) fail("the agent doesn't become idle");
}

/// A loop that is still busy after so many turns never ends. A port-map version, and a role port
/// that the writer holds out of every VLAN, each send all of them again: a few such rounds of every
/// VLAN may come due together. A walk of a backlog looks at the clock after each key that it
/// serves, and each look ends the time slice with a chance of one in the readings of a slice: so a
/// slice of one reading serves one VLAN a turn, and one of n readings n on average, from which a
/// round of thousands hardly strays. Without slices, a walk serves all of them in one turn. The
/// rest is room for the turns that the loop waits for otherwise, on the ring and on timers.
U32 Run::endlessTurns() const {
  constexpr U32 rounds = 4 * 4094;
  constexpr U32 rest = 1000;
  return (readingsPerSlice_ == 0 ? 0 : rounds / readingsPerSlice_) + rest;
}

void Run::runTurns(U32 most) {
  for (; most > 0 && !Mox::activityManager().idle(); --most) {
    journal_.noteTurn();
    ++tally_.turns;
    Mox::activityManager().runTurn();
    observe();
  }
}

void Run::runUntilIdle() {
  runTurns(endlessTurns());
  if (!Mox::activityManager().idle()) fail("the loop never comes to rest");
}

}  // namespace Simulation
