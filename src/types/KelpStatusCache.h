// The port map, keyed by interface. Only the main state machine writes it, anew for each version,
// and it stamps the entries with that version. Ports on Gen2Plus chips (Arad, Jericho) are
// programmed; ports on Petra chips are only flushed.
#pragma once

#include "kelp/Chip.h"
#include "types/Common.h"
#include "types/PortMapVersion.h"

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

  /// The port-map version whose numbering the entries hold. The main client takes a version
  /// before its readers hear of it, and it is done once the entries are rebuilt. A rebuild that
  /// raises leaves the entries as they were, and the readers wait with the main client, which
  /// takes the version again with the next notification.
  PortMapStamp& built() { return built_; }
  const PortMapStamp& built() const { return built_; }

 private:
  PortMapStamp built_{"the status cache",
                      "the main client rebuilds the status cache before its readers hear of a "
                      "version"};
};

}  // namespace Hardware::KelpTopo
