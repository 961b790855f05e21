/*
 * Turns a command into ring entries for one FAP, with the subclass writing each core's cmdlet.
 */
#include "kelp/KelpSchanCmdlet.h"

#include "schanaccel/CmdRing.h"

namespace Hardware::Kelp {
namespace {

constexpr U8 coresToProgram(ChipType type) {
  switch (type) {
    case ChipType::arad:
    case ChipType::aradPlus: return 1;
    case ChipType::jericho: return 2;
    default: return 0;
  }
}
// Jericho has the highest count, so this bounds the other types too.
static_assert(coresToProgram(ChipType::jericho) <= SchanAccel::SchanCmd::maxCmdletsPerFap);

}  // namespace

void KelpSchanCmdlet::fillCmdlets(SchanAccel::FapId fap,
                                  SchanAccel::SchanAccelCmdRing& ring) const {
  // An absent revision reads as the default, whose type is unknown, so nothing is queued.
  const ChipType type = kelpStatus_->fapRevision(FapId(fap.value())).chipType();
  for (U8 core = 0; core < coresToProgram(type); ++core) {
    fillSchanCmdlet(&ring.nextSlot(), type, core);
    // Pushed only after filling, since the push passes just the FAP.
    ring.push(fap);
  }
}

}  // namespace Hardware::Kelp
