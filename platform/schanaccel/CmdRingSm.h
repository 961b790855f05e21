// Carries the batches of one configuration through a ring to a coprocessor, in order.
//
// It attaches the first valid coprocessor, and shows that in `attachedCoprocessor`; while there is
// none, batches wait. Each turn it fills the ring, lets the coprocessor drain it, and publishes the
// completed version once. A cmdlet that a chip rejects is reported as an error and stays at the
// head of the ring, so neither its batch nor a later one completes. What hasn't been executed when
// the machine goes is lost.
#pragma once

#include "mox/EventLoop.h"
#include "schanaccel/CmdRing.h"
#include "schanaccel/CmdRingConfig.h"
#include "schanaccel/Coprocessor.h"

namespace SchanAccel {

class CmdRingSm : public Mox::PtrInterface {
  class MoxConfig;
  class MoxCoprocessorStatus;
  class MoxDevice;
  class MoxClock;

 public:
  struct Inputs {
    Mox::String8 name;
    /// Exactly one pair.
    Mox::Ptr<CmdRingConfigStatusPairs> configStatus;
    Mox::Ptr<const CoprocessorStatus> coprocessorStatus;
    Mox::Ptr<CoprocessorStatus> attachedCoprocessor;
    Mox::Ptr<SchanAccelCmdRing> cmdRing;
    Mox::Ptr<Mox::Clock> clock;
    // These two are for coprocessors that need watching or serve several rings. A `Device` doesn't.
    Mox::Ptr<Mox::Clock> healthTimer;
    U32 accelIndex = 0;

    bool operator==(const Inputs&) const = default;
  };

  explicit CmdRingSm(Inputs inputs);

  MOX_INPUTS();
  MOX_INPUT(name);
  MOX_INPUT(attachedCoprocessor);
  MOX_INPUT(cmdRing);
  MOX_REACTOR(config, MoxConfig, CmdRingConfig);
  MOX_REACTOR(coprocessorStatus, MoxCoprocessorStatus, const CoprocessorStatus);
  MOX_REACTOR(device, MoxDevice, Device);
  MOX_REACTOR(clock, MoxClock, Mox::Clock);

 private:
  /// A batch that is wholly in the ring.
  struct InRing {
    U64 versionBefore;
    /// It is done when the ring has popped this many cmdlets.
    U64 end;
  };

  void handleCoprocessors();
  void schedule();
  void run();
  void fill();
  bool fillCmd(const SchanCmd& cmd);
  bool drain();
  U64 completedVersion() const;

  Mox::Ptr<CmdRingStatus> status_;
  Fapmask reachable_;
  /// How many commands of the oldest waiting batch are in the ring.
  U32 cmdsFilled_ = 0;
  std::deque<InRing> inRing_;
};

}  // namespace SchanAccel
