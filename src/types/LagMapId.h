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

  LagMapId allocate(Fabra::IntfId lag) {
    MOX_ASSERT(freeLagMapIds());
    const LagMapId id = freeLagMapIdDeq();
    assign(lag, id);
    return id;
  }

  void release(LagMapId id) {
    const Fabra::IntfId lag = lagMappedIdToIntfIdDel(id);
    lagIntfIdToMappedIdDel(lag);
    formerLagIs(id, lag);
    freeLagMapIdEnq(id);
  }

 private:
  std::deque<LagMapId> freeLagMapId_;
};

}  // namespace Hardware::KelpTopo
