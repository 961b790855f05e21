// What the agent counts and measures, for the diagnostic commands. None of it survives a restart.
#pragma once

#include "types/Common.h"

namespace Hardware::KelpTopo {

/// Why a MAC flush was asked for.
MOX_ENUM(KelpTopoFlushTypes, U32, flushTypeUnknown, flushTypeFdbFlush, flushTypeHwUpdate,
         flushTypeNonGen2PlusPort);

class KelpTopoMiscStats : public Mox::PtrInterface {
 public:
  MOX_COUNTER(numHwXactRequested, U64);
  MOX_COUNTER(numHwXactProcessed, U64);
  MOX_COUNTER(numSchanCmds, U64);

  // Flushes asked for, by reason.
  MOX_COUNTER(numFdbFlushRequested, U64);
  MOX_COUNTER(numHwUpdateFlushRequested, U64);
  MOX_COUNTER(numOtherFlushRequested, U64);
  MOX_COUNTER(numTotalFlushRequested, U64);

  // Flushes handed to the MAC-table agent after condensing, by extent.
  MOX_COUNTER(numVlanFlushEnqueued, U64);
  MOX_COUNTER(numIntfFlushEnqueued, U64);
  MOX_COUNTER(numVlanIntfFlushEnqueued, U64);
  MOX_COUNTER(numTotalFlushEnqueued, U64);
};

/// How long the VLAN backlog is busy while a measurement runs.
class KelpTopoPerfStats : public Mox::PtrInterface {
 public:
  MOX_FIELD(enabled, bool);
  MOX_FIELD(busy, bool);
  /// The number of busy periods.
  MOX_COUNTER(numTimesCodefQEmpty, U64);
  MOX_FIELD(timeStartFirstEvent, Mox::Seconds);
  MOX_FIELD(timeEndLastEvent, Mox::Seconds);
  MOX_FIELD(timeStartCurrentEvent, Mox::Seconds);
  MOX_COUNTER(timeUsed, Mox::Seconds);
};

}  // namespace Hardware::KelpTopo
