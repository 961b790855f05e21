/*
 * Answers flush requests in two steps: the request reactor marks a key as unanswered and schedules
 * the clock, and the clock's turn writes the reports. Changes to the withholding schedule the same
 * turn, so that requests held back are looked at again.
 */
#include "box/MacTableAgent.h"

#include "mox/Reactor.h"

namespace Sim {

using namespace Hardware::KelpMact;

class MacTableAgent::MoxRequests final
    : public Mox::Reactor<const HostFlushRequestDir, MacTableAgent> {
  using Reactor::Reactor;
  void onFlushRequest(const HostFlushKey& key) override { owner().handleRequest(key); }
};

class MacTableAgent::MoxClock final : public Mox::Reactor<const Mox::Clock, MacTableAgent> {
  using Reactor::Reactor;
  void onTime() override { owner().answer(); }
};

MacTableAgent::MacTableAgent(const HostFlushRequestDir* requests, HostFlushReportDir* reports)
    : reports_(reports) {
  requestsIs(requests);
  clockIs(Mox::activityManager().clock());
}

void MacTableAgent::withheldIs(bool withheld) {
  withheld_ = withheld;
  clockReactor()->timeMinIs(Mox::nextTurn);
}

void MacTableAgent::letThrough(U32 count) {
  through_ += count;
  clockReactor()->timeMinIs(Mox::nextTurn);
}

void MacTableAgent::handleRequest(const HostFlushKey& key) {
  if (!requests()->flushRequestHas(key)) return;
  unansweredIs(key, true);
  clockReactor()->timeMinIs(Mox::nextTurn);
}

void MacTableAgent::answer() {
  for (const HostFlushKey& key : unansweredKeys()) {
    // While withheld, each answer uses up one of `through_`: with 3 keys waiting and 2 let
    // through, the third stays marked for a later turn.
    if (withheld_ && through_ == 0) break;
    if (withheld_) --through_;
    unansweredDel(key);
    // On virtual time a report may equal the last one of its key, and must be heard all the same.
    reports()->newFlushReport(key, {.key = key, .time = Mox::now()});
    reports()->flushReportNotify(key);
  }
  // An unused allowance lapses: after `letThrough(5)` with 2 keys waiting, the other 3 don't pass
  // on to later requests.
  through_ = 0;
}

}  // namespace Sim
