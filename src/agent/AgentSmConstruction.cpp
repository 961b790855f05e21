// The construction and initialisation of the main state machine: the one place that knows all of
// its reactors and children. The framework tears it down (see mox/PtrInterface.h).
#include "agentsm/AgentSm.h"
#include "backlog/LagCodef.h"
#include "backlog/LagDirs.h"
#include "backlog/LagStatusCodef.h"
#include "backlog/TopoCodef.h"
#include "backlog/TopoDirs.h"
#include "backlog/VlanCodef.h"
#include "completion/CondensedFlushRequest.h"
#include "completion/FlushSm.h"
#include "completion/Reactors.h"
#include "completion/TopoShadow.h"
#include "membership/Reactors.h"
#include "mox/Operations.h"
#include "topology/Reactors.h"

namespace Hardware::KelpTopo {

AgentSm::AgentSm(const Inputs& inputs) : inputs_(inputs) {
  brConfigIs(inputs.brConfig);
  brTopoConfigIs(inputs.brTopoConfig);
  brTopoStatusIs(inputs.brTopoStatus);
  lagInputConfigIs(inputs.lagInputConfig);
  xactTopoStateStatusDirIs(inputs.xactTopoStateStatusDir);
  kelpStatusIs(inputs.kelpStatus);
  vCableStatusIs(inputs.vCableStatus);

  if (brTopoConfig()) topoConfigFollowAll(brTopoConfig()->topoConfigIterator());
  if (brTopoStatus()) topoStatusFollowAll(brTopoStatus()->topoStatusIterator());
  if (kelpStatus()) lagStatusFollowAll(kelpStatus()->lagStatusIterator());
}

void AgentSm::handleInitialized() {
  if (!ethIntfStatusDir()) return;
  MOX_TRACE(8, "AgentSm::handleInitialized");
  vlanBacklogDirIs(Mox::make<VlanBacklogDir>("vlanBacklogDir"));
  const ClientCodef::Inputs client =
      ClientCodef::join(*this, AppId::appKelpTopoAgentSm, inputs_.plumbing, vlanBacklogDir());
  initializedIs(true);

  doInitKelpTopoShadow();
  doInitLagMapIdShadow();

  topoToVlanMapIs("topoToVlanMap");
  topoBacklogDirIs("topoBacklogDir");
  lagBacklogDirIs("lagBacklogDir");
  oldLagVlanIs();
  oldPortVlanIs();
  lagConfigDirIs();
  dirtyTopoDirIs(Mox::make<DirtyTopoDir>("dirtyTopoDir"));

  lagMapIdPoolIs();
  MOX_ASSERT(lagMapIdPool()->freeLagMapIds() == 0, "freeLagMapIds() == 0");
  doInitLagMapIdQueueFromShadow();

  vlanCodefIs(client, this);
  topoCodefIs(clock(), topoBacklogDir(), this);
  lagCodefIs(clock(), lagBacklogDir(), this);
  lagStatusCodefIs(clock(), this);

  flushSmIs(clock(), condensedFlushRequestIs(), hostFlushRequestDir(), hostFlushReportDir(),
            kelpTopoMiscStats());
  // A member that has left stays in the records until the driver has written its flush, and so
  // does the name of a LAG that has lost its id meanwhile.
  flushSm()->writtenIs([this](const KelpMact::HostFlushKey& key) {
    topoShadow()->doRelease(key);
    doLetGoLagMapIdShadow(key.vlan);
  });
  doInitInterruptData();

  for (const auto& [lag, reactor] : lagStatusIterator()) reactor->handleInitialized();
}

void AgentSm::moxExpose(Mox::Operations& operations) {
  operations.operation("doVerify", this, &AgentSm::doVerify);
  operations.operation("thresholdForFlushPortIs", this, &AgentSm::thresholdForFlushPortIs);
  operations.operation("thresholdForFlushVlanIs", this, &AgentSm::thresholdForFlushVlanIs);
  operations.operation("processFlushRequest", this, &AgentSm::processFlushRequest);
}

}  // namespace Hardware::KelpTopo
