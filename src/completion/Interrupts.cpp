// Repair after a memory error: the FAP that raised the interrupt fetches the tables concerned from
// the shadows, whole. That goes onto the writer's ring behind whatever is there, and nothing waits
// for it.
#include <array>

#include "completion/Reactors.h"
#include "interrupts/KelpHandlerSm.h"
#include "writer/TopoSchanSm.h"

namespace Hardware::KelpTopo {

namespace {

using ::Kelp::Interrupts::AgentInterruptData;
using ::Kelp::Interrupts::KelpInterruptData;
using ::Kelp::Interrupts::KelpInterruptId;

/// The interrupts of one block of the chip, and the shadows of that block's tables.
struct Repair {
  std::array<KelpInterruptId, 3> interrupts;
  std::vector<const char*> shadows;
};

// Of the two IHP STP shadows, each downloads only to its own kind of chip.
const std::array<Repair, 3> repairs{{
    {{10458, 10459, 10468},
     {IhpVlanMembershipShadow::tableName, AradIhpStpIngressTableShadow::tableName,
      JerichoIhpStpIngressTableShadow::tableName}},
    {{10200, 10201, 10202}, {EpniTxTableShadow::tableName, EpniStpTxTableShadow::tableName}},
    {{10117, 10118, 10119}, {EgqVsiMembershipShadow::tableName}},
}};

const Repair* repairOf(KelpInterruptId id) {
  for (const Repair& repair : repairs) {
    if (std::ranges::count(repair.interrupts, id) > 0) return &repair;
  }
  return nullptr;
}

SchanAccel::SchanCmds::Ptr downloads(const SchanAccel::HwShadow& hwShadow, const Repair& repair,
                                     Kelp::FapId fap, Kelp::FapType type) {
  const SchanAccel::Fapmask mask(SchanAccel::FapId(fap.value()));
  SchanAccel::SchanCmds::Ptr batch = SchanAccel::schanCmdsFactory();
  for (const char* name : repair.shadows) {
    // A fixed system has only the IHP STP shadow of its own chips.
    const SchanAccel::HwTableBase* const shadow = hwShadow.table(name);
    if (!shadow) continue;
    const SchanAccel::SchanCmds::Ptr download = shadow->download(Mox::toText(type), mask);
    for (const auto& cmd : download->cmdIterator()) batch->cmdEnq(cmd);
  }
  return batch;
}

}  // namespace

void AgentSm::doInitInterruptData() {
  MOX_TRACE(8, "AgentSm::doInitInterruptData");
  interruptDataIs(Mox::make<AgentInterruptData>(""));
  for (const Repair& repair : repairs) {
    for (const KelpInterruptId id : repair.interrupts) interruptData()->interruptIs(id, true);
  }
  fapHandlerSmIs(fapInterruptStatus(), interruptData(), interruptQuietPeriod());
}

void AgentSm::handleInterrupt(const KelpInterruptData& data) {
  MOX_TRACE(8, "AgentSm::handleInterrupt");
  BLINK_TRACE(2, "InterruptId: ", data.id);
  if (interruptData()->interruptLastReportedTime(data) == 0) return;

  const Repair* const repair = repairOf(data.id);
  if (!repair) {
    MOX_TRACE(2, "Error: Received unexpected interrupt. intrId ", data.id);
    return;
  }
  const Kelp::FapId fap = kelpStatus()->fapId(data.device);
  const Kelp::FapType type = kelpStatus()->fapType(fap);
  if (!isGen2Plus(type)) {
    MOX_TRACE(2, "Ignoring interrupt ", data.id, " of ", data.device, ": not a Gen2Plus FAP");
    return;
  }

  SchanAccel::CmdRingConfig& ring = *topoSchanSm()->cmdRingConfig();
  ring.doCmdBatchEnq(downloads(*topoSchanSm()->hwShadow(), *repair, fap, type));
  ring.enqueueVersionInc(1);
}

}  // namespace Hardware::KelpTopo
