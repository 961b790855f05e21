// The port map, keyed by interface. Only the main state machine writes it, anew for each version,
// and it stamps the entries with that version. Ports on Gen2Plus chips (Arad, Jericho) are
// programmed; ports on Petra chips are only flushed.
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

  /// The port-map version whose numbering the entries hold; 0 until the first.
  MOX_FIELD(versionBuilt, U32);
  /// The last version for which the main client has begun to rebuild. It is ahead of `versionBuilt`
  /// only when that rebuild has raised, which leaves the entries as they were; the main client
  /// takes the version again with the next notification.
  MOX_FIELD(versionBegun, U32);

  /// Whether one who handles `version` may read the entries now. Not while the rebuild for it has
  /// raised: the reader waits, as the main client does, and is told of the version again. A reader
  /// that hears of a version before the main client has begun to rebuild for it stops the process.
  bool isBuiltFor(U32 version) const {
    if (versionBuilt() == version) return true;
    MOX_ASSERT(versionBegun() == version,
               "the main client rebuilds the status cache before its readers hear of a version");
    return false;
  }
};

}  // namespace Hardware::KelpTopo
