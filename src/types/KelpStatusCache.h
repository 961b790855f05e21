// The port map, keyed by interface. Only the main state machine writes it, anew for each version.
// Ports on Gen2Plus chips (Arad, Jericho) are programmed; ports on Petra chips are only flushed.
#pragma once

#include "kelp/Chip.h"
#include "types/Common.h"

namespace Hardware::KelpTopo {

class KelpStatusCache : public Mox::PtrInterface {
 public:
  explicit KelpStatusCache(Fabra::IntfId intfId) : intfId_(intfId) {}

  MOX_CONSTANT(intfId, Fabra::IntfId);
  MOX_FIELD(fapId, Kelp::FapId);
  MOX_FIELD(fapPortId, Kelp::FapPortId, Kelp::noFapPortId);
  /// Stays 0 for a Petra port.
  MOX_FIELD(spId, SpId);
};

class KelpStatusCacheDir : public Mox::PtrInterface {
 public:
  MOX_ORDERED_OBJECTS(kelpStatusGen2Plus, KelpStatusGen2Plus, Fabra::IntfId, KelpStatusCache);
  MOX_ORDERED_OBJECTS(kelpStatusPetra, KelpStatusPetra, Fabra::IntfId, KelpStatusCache);
  MOX_ORDERED_VALUES(intfIdBySpId, IntfIdBySpId, SpId, Fabra::IntfId);

  /// The interface's bit in port vectors; 0 when it has none.
  SpId intfIdToSpId(Fabra::IntfId intf) const {
    const KelpStatusCache* port = kelpStatusGen2Plus(intf);
    return port ? port->spId() : 0;
  }
};

}  // namespace Hardware::KelpTopo
