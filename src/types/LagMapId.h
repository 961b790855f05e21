// LAG map ids: the dense numbers under which port-channels appear in LAG vectors and in the
// persistent records.
#pragma once

#include <deque>

#include "types/Constants.h"

namespace Hardware::KelpTopo {

struct LagMapId : Mox::NullableId<LagMapId, U16, Constants::maxLags> {
  static constexpr const char* rangeError =
      "LagMapId::value < LagMapId::min or > LagMapId::null not allowed";
  using NullableId::NullableId;
};

/// Who has which id, and the free ones. Ids are reused first in, first out, so that a released one
/// rests for as long as possible: the persistent records may still hold its bit, and until it is
/// handed out again it still names the port-channel that had it last.
///
/// There may be more port-channels with members than ids. Those that find none wait, and are served
/// in the order in which they asked.
class LagMapIdPool : public Mox::PtrInterface {
 public:
  MOX_VALUES(lagIntfIdToMappedId, LagIntfIdToMappedId, Fabra::IntfId, LagMapId);
  MOX_VALUES(lagMappedIdToIntfId, LagMappedIdToIntfId, LagMapId, Fabra::IntfId);
  /// The last holder of each free id that has had one.
  MOX_VALUES(formerLag, FormerLag, LagMapId, Fabra::IntfId);

  size_t freeLagMapIds() const { return freeLagMapId_.size(); }
  void freeLagMapIdEnq(LagMapId id) { freeLagMapId_.push_back(id); }
  /// Null when none is free.
  LagMapId freeLagMapIdDeq() {
    if (freeLagMapId_.empty()) return LagMapId::null();
    const LagMapId id = freeLagMapId_.front();
    freeLagMapId_.pop_front();
    formerLagDel(id);
    return id;
  }

  /// The port-channel that has the id, or else the one that had it last; empty if neither.
  Fabra::IntfId lagOf(LagMapId id) const {
    const Fabra::IntfId lag = lagMappedIdToIntfId(id);
    return lag ? lag : formerLag(id);
  }

  /// Gives `lag` an id that is neither free nor in use, such as the one it had before a restart.
  void assign(Fabra::IntfId lag, LagMapId id) {
    lagIntfIdToMappedIdIs(lag, id);
    lagMappedIdToIntfIdIs(id, lag);
  }

  /// Null when none is free.
  LagMapId allocate(Fabra::IntfId lag) {
    const LagMapId id = freeLagMapIdDeq();
    if (!id.isNull()) assign(lag, id);
    return id;
  }

  void release(LagMapId id) {
    const Fabra::IntfId lag = lagMappedIdToIntfIdDel(id);
    lagIntfIdToMappedIdDel(lag);
    formerLagIs(id, lag);
    freeLagMapIdEnq(id);
  }

  // The port-channels that wait for an id.
  MOX_VALUES(waiting, Waiting, Fabra::IntfId, bool);
  /// Whether it has joined the queue now.
  bool waitingLagEnq(Fabra::IntfId lag) {
    if (waiting(lag)) return false;
    waitingIs(lag, true);
    waitingLag_.push_back(lag);
    return true;
  }
  void waitingLagDel(Fabra::IntfId lag) {
    if (!waitingDel(lag)) return;
    std::erase(waitingLag_, lag);
  }
  /// Empty when none waits.
  Fabra::IntfId waitingLagDeq() {
    if (waitingLag_.empty()) return {};
    const Fabra::IntfId lag = waitingLag_.front();
    waitingLag_.pop_front();
    waitingDel(lag);
    return lag;
  }

 private:
  std::deque<LagMapId> freeLagMapId_;
  std::deque<Fabra::IntfId> waitingLag_;
};

}  // namespace Hardware::KelpTopo
