// LAG map ids: the dense numbers under which port-channels appear in LAG vectors and in the
// persistent records.
#pragma once

#include <algorithm>
#include <deque>

#include "types/Constants.h"

namespace Hardware::KelpTopo {

struct LagMapId : Mox::NullableId<LagMapId, U16, Constants::maxLags> {
  static constexpr const char* rangeError =
      "LagMapId::value < LagMapId::min or > LagMapId::null not allowed";
  using NullableId::NullableId;
};

/// Who has which id, and the free ones. Ids are reused first in, first out, so that a released one
/// rests for as long as possible. A released id still names the port-channel that had it last,
/// until it is handed out again; and while the persistent records hold its bit somewhere, a flush
/// is owed under that name, so it settles there first and is handed out only after.
///
/// There may be more port-channels with members than ids. Those that find none ready wait, and are
/// served in the order in which they asked.
class LagMapIdPool : public Mox::PtrInterface {
 public:
  MOX_VALUES(lagIntfIdToMappedId, LagIntfIdToMappedId, Fabra::IntfId, LagMapId);
  MOX_VALUES(lagMappedIdToIntfId, LagMappedIdToIntfId, LagMapId, Fabra::IntfId);
  /// The last holder of each free id that has had one.
  MOX_VALUES(formerLag, FormerLag, LagMapId, Fabra::IntfId);
  /// The free ids under which a flush is still owed.
  MOX_VALUES(settling, Settling, LagMapId, bool);

  size_t freeLagMapIds() const { return freeLagMapId_.size(); }
  /// The free ids that may be handed out now.
  size_t readyLagMapIds() const {
    MOX_ASSERT(settlings() <= freeLagMapIds(), "every settling LAG map id is a free one");
    return freeLagMapIds() - settlings();
  }
  void freeLagMapIdEnq(LagMapId id) { freeLagMapId_.push_back(id); }
  /// The first free id that has settled; null when there is none.
  LagMapId freeLagMapIdDeq() {
    return take(std::ranges::find_if(freeLagMapId_, [this](LagMapId id) { return !settling(id); }));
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

  /// Null when none is ready. A port-channel that a free id still names gets that one back, settled
  /// or not, for the records' bit then means what it meant.
  LagMapId allocate(Fabra::IntfId lag) {
    const auto own =
        std::ranges::find_if(freeLagMapId_, [&](LagMapId id) { return formerLag(id) == lag; });
    const LagMapId id = own != freeLagMapId_.end() ? take(own) : freeLagMapIdDeq();
    if (!id.isNull()) assign(lag, id);
    return id;
  }

  /// `owed`: a flush is owed under the id, which settles first.
  void release(LagMapId id, bool owed) {
    const Fabra::IntfId lag = lagMappedIdToIntfIdDel(id);
    lagIntfIdToMappedIdDel(lag);
    formerLagIs(id, lag);
    if (owed) settlingIs(id, true);
    freeLagMapIdEnq(id);
  }
  /// Every flush owed under a free id has been written: it may be handed out. Tells whether it
  /// was settling.
  bool doMarkSettled(LagMapId id) { return settlingDel(id); }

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
  LagMapId take(const std::deque<LagMapId>::iterator& free) {
    if (free == freeLagMapId_.end()) return LagMapId::null();
    const LagMapId id = *free;
    freeLagMapId_.erase(free);
    formerLagDel(id);
    settlingDel(id);
    return id;
  }

  std::deque<LagMapId> freeLagMapId_;
  std::deque<Fabra::IntfId> waitingLag_;
};

}  // namespace Hardware::KelpTopo
