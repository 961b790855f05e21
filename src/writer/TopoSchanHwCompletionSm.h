// Turns the ring's progress into completions. Each piece of work that somebody waits for carries
// the enqueue version of its batch, and is done once the completed version has reached that.
//
// Those who hear of a completion delete and post requests while the others are still being walked.
#pragma once

#include "writer/TopoSchanSm.h"

namespace Hardware::KelpTopo {

class TopoSchanHwCompletionSm : public Mox::Entity {
  class MoxCmdRingStatus;

 public:
  /// The writer owns this machine, and lends it the ring's status, directories and counters.
  explicit TopoSchanHwCompletionSm(TopoSchanSm* topoSchanSm);

  MOX_CONSTANT(topoSchanSm, TopoSchanSm*);
  MOX_ARGUMENTS(topoSchanSm());
  MOX_REACTOR(cmdRingStatus, MoxCmdRingStatus, SchanAccel::CmdRingStatus);
  /// While set, nothing completes. For debugging.
  MOX_FIELD(ignoreHwWrite, bool);

 private:
  MOX_TRACE_FACILITY("TopoSchan");

  void handleCmdRingStatus();
  void doCompleteVlans(U64 completed);
  void doCompleteStpStates(U64 completed);
  void doCompleteWithdrawals(U64 completed);
};

}  // namespace Hardware::KelpTopo
