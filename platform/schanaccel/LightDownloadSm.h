// Loads every shadowed table into the chips whenever a coprocessor attaches. So whatever the
// shadows hold reaches the chips, also if the batch that was to write it died with its process.
//
// A shadow may hold the table of only one type of chip, so each FAP is asked for under the type
// that the coprocessor knows it by; `fapType` is the type of the others.
#pragma once

#include "mox/EventLoop.h"
#include "schanaccel/CmdRingConfig.h"
#include "schanaccel/Coprocessor.h"
#include "schanaccel/HwShadow.h"

namespace SchanAccel {

class LightDownloadSm : public Mox::PtrInterface {
  class MoxCoprocessorAttached;

 public:
  struct Inputs {
    Mox::String8 name;
    Mox::String8 fapType;
    Mox::Ptr<const CoprocessorStatus> coprocessorAttached;
    Mox::Ptr<const HwShadow> hwShadow;
    Mox::Ptr<CmdRingConfig> cmdRingConfig;
    /// For pacing, which downloads this light don't need: they are enqueued at once.
    Mox::Ptr<Mox::Clock> clock;

    bool operator==(const Inputs&) const = default;
  };

  explicit LightDownloadSm(Inputs inputs);

  MOX_INPUTS();
  MOX_INPUT(name);
  MOX_INPUT(fapType);
  MOX_INPUT(hwShadow);
  MOX_INPUT(cmdRingConfig);
  MOX_REACTOR(coprocessorAttached, MoxCoprocessorAttached, const CoprocessorStatus);

 private:
  void handleCoprocessor(const Mox::String8& coprocessorName);
  void download(const Mox::String8& type, Fapmask faps);
};

}  // namespace SchanAccel
