// The writer's block of the persistent region, and the table shadows that live in it.
//
//   block header, then for each table: its header, its entries, a trailer
//
// Tables are found again by position alone, so their order and sizes are part of the format. The
// entries are never cleared: they are what a restarted agent knows of the chips.
#pragma once

#include "hwtables/TableShadows.h"

namespace Hardware::KelpTopo {

/// The shadows by table; `hwShadow` owns them.
struct ShadowBlock {
  /// Builds the shadows that the system needs into `hwShadow`, and lays the block out at `base`. A
  /// block that is damaged, or has other sizes, stops the process before any of it is rewritten.
  static ShadowBlock layOut(SchanAccel::HwShadow& hwShadow, const Constants& constants,
                            const Kelp::Status& kelpStatus, FrescoLib::FrescoMemory& memory,
                            U32 base);

  IhpVlanMembershipShadow* ihpVlan = nullptr;
  EgqVsiMembershipShadow* egqVsi = nullptr;
  EpniTxTableShadow* epniTx = nullptr;
  /// Arad's, Jericho's, or both in that order.
  std::vector<FrescoHwTableBase*> ihpStp;
  EpniStpTxTableShadow* epniStp = nullptr;
};

}  // namespace Hardware::KelpTopo
