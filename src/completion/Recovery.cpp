// Turns what an earlier run left in the persistent region into this run's state. Nothing is cleared
// from the chips here: what is found is worked out again, and only differences are written.
#include <vector>

#include "agentsm/AgentSm.h"
#include "completion/LagMapIdShadow.h"
#include "completion/TopoShadow.h"
#include "writer/TopoSchanSm.h"

namespace Hardware::KelpTopo {

void AgentSm::doInitLagMapIdQueueFromShadow() {
  MOX_TRACE(8, "doInitLagMapIdQueueFromShadow");
  const U32 ids = constants()->lagPortsPerSystem();
  MOX_TRACE(5, "lagPortsPerSystem: ", ids);

  LagMapIdPool& pool = *lagMapIdPool();
  // Those that still name a former port-channel go behind the others.
  std::vector<LagMapId> former;
  for (U32 number = 0; number < ids; ++number) {
    const LagMapId id(number);
    const IntfId lag = lagMapIdShadow()->entry(id);
    // Only the first entry of a port-channel counts: a second id would never be released.
    if (isIntfLag(lag) && brConfig()->switchIntfConfigHas(lag) &&
        lagIntfIdToMappedId(lag).isNull()) {
      pool.assign(lag, id);
      MOX_TRACE(5, "Recovered LagMapId ", id, " IntfId ", lag);
      continue;
    }
    if (isIntfLag(lag)) {
      // One that is gone or has an id already may still be owed flushes under this one, which
      // names it until it is handed out again, and is handed out only once they are written.
      pool.formerLagIs(id, lag);
      if (doReleaseLagMapIdShadow(id)) pool.settlingIs(id, true);
      former.push_back(id);
      continue;
    }
    if (lag) doClearLagMapIdShadow(id);
    MOX_TRACE(5, "doInitLagMapIdQueueFromShadow", "Add LagMapId ", id, " to free pool ");
    pool.freeLagMapIdEnq(id);
  }
  for (const LagMapId id : former) {
    MOX_TRACE(5, "doInitLagMapIdQueueFromShadow", "Add LagMapId ", id, " to free pool ");
    pool.freeLagMapIdEnq(id);
  }
  MOX_TRACE(0, "doInitLagMapIdQueueFromShadow", " Recovered lagMapId count ",
            pool.lagMappedIdToIntfIds(), " free lagMapId count ", pool.freeLagMapIds());
}

void AgentSm::doInitFromHwShadow() {
  MOX_TRACE(8, "doInitFromHwShadow");
  const Mox::Ptr<HwVlans> vlans = topoSchanSm()->getProgrammedVlans();
  // The hardware shadows forget a VLAN as soon as its removal is enqueued. If the agent stopped
  // before that completed, only the records still know who must be flushed.
  for (U16 number = VlanId::first; number <= VlanId::last; ++number) {
    if (topoShadow()->doRecover(VlanId(number))) vlans->vlanIs(VlanId(number), true);
  }

  for (const VlanId vlan : vlans->vlanKeys()) {
    BLINK_TRACE(2, "doInitFromHwShadow", " Read vlan ", vlan, " from shadow. Mark it dirty");
    handleVlanConfig(vlan);
  }
}

}  // namespace Hardware::KelpTopo
