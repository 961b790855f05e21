// The port map, keyed by interface. Only the main state machine writes it, anew for each version.
// Ports on Gen2Plus chips (Arad, Jericho) are programmed; ports on Petra chips are only flushed.
#pragma once

#include "kelp/Chip.h"
#include "types/Common.h"

namespace Hardware::KelpTopo {

/// A port's place. It is read for every member of every VLAN, so it is a value in the map itself.
struct KelpStatusCache {
  static constexpr bool moxReadInPlace = true;

  Kelp::FapId fapId;
  /// Stays 0 for a Petra port.
  SpId spId = 0;
  Kelp::FapPortId fapPortId = Kelp::noFapPortId;

  bool operator==(const KelpStatusCache&) const = default;
};

class KelpStatusCacheDir : public Mox::PtrInterface {
 public:
  MOX_ORDERED_VALUES(kelpStatusGen2Plus, KelpStatusGen2Plus, Fabra::IntfId, KelpStatusCache);
  MOX_ORDERED_VALUES(kelpStatusPetra, KelpStatusPetra, Fabra::IntfId, KelpStatusCache);
  MOX_ORDERED_VALUES(intfIdBySpId, IntfIdBySpId, SpId, Fabra::IntfId);

  /// The interface's bit in port vectors; 0 when it has none.
  SpId intfIdToSpId(Fabra::IntfId intf) const {
    const KelpStatusCache* const port = kelpStatusGen2Plus(intf);
    return port ? port->spId : 0;
  }
};

}  // namespace Hardware::KelpTopo
