// The agent up to its start-up gate, and its face to the outside.
#include "agent/KelpTopoAgent.h"

#include "agent/KelpTopoInitSm.h"
#include "agent/Paths.h"
#include "agentsm/AgentSm.h"
#include "fresco/FrescoMemorySm.h"
#include "mox/Operations.h"
#include "subintf/KelpTopoSubIntfSm.h"
#include "vlanmapping/VlanMappingXactSm.h"

namespace Hardware::KelpTopo {
namespace {

/// Loading the library is all that a runner needs to create the agent.
const auto agentType = Mox::TypeRegistration::of<KelpTopoAgent>();

constexpr auto regionName = "KelpTopo";

}  // namespace

void KelpTopoAgent::doInit() {
  MOX_TRACE(8, "doInit");
  MOX_TRACE(0, "Creating agent");
  // What start-up looks up later has to be listed here under a matching path, and with a w in its
  // mode if the agent writes it, as the flush requests have and the flush reports have not.
  const Statehub::Mount mounts[] = {
      {Path::topologyConfig, "Bridging::Topology::Config", "r"},
      {"bridging/topology/status", "Bridging::Topology::Status", "r"},
      {Path::topologyInstStatus, "Bridging::Topology::Inst::Status", "wc"},
      {Path::hostFlushRequest, "Hardware::KelpMact::HostFlushRequestDir", "w"},
      {Path::hostFlushReport, "Hardware::KelpMact::HostFlushReportDir", "r"},
      {Path::fapInterrupts, "Kelp::Interrupts::KelpInterruptStatus", "ri"},
      {Path::ethLagIntfStatus, "Interface::EthLagIntfStatusDir", "r"},
      {Path::ethIntfStatus, "Interface::EthIntfStatusDir", "r"},
      {"interface/config/eth/phy/slice", "Mox::Dir", "ri"},
      {"interface/config/eth/phy/all", "Interface::AllEthPhyIntfConfigDir", "r"},
      {Path::bridgingConfig, "Bridging::Config", "r"},
      {"hardware/kelp/system/status*/kelp", "Hardware::Kelp::Status", "r"},
      {Path::lagInputConfig, "Lag::Input::Config", "r"},
      {Path::frescoStatus + cellPath(), "Fresco::Status", "r"},
      {Path::frescoAudit + cellPath(), "Fresco::Audit", "w"},
      {cellPath() + Path::coprocessorStatus, "SchanAccel::CoprocessorStatus", "r"},
      {Mox::format("cell/%d/hardware/pciDeviceStatusDir", cellId()), "Hardware::PciDeviceStatusDir",
       "r"},
      {cellPath() + Path::commandRequestConfig, "Mox::Dir", "ri"},
      {cellPath() + Path::commandRequestStatus, "Agent::AgentCommandRequestStatus", "fw"},
      {Path::vCableStatus, "Hardware::Kelp::VcableVlanTrans", "r"},
      {Path::subIntfConfig, "Interface::SubIntfConfigDir", "r"},
      {Path::subIntfStatus, "Interface::SubIntfStatusDir", "r"},
      {Path::vlanMappingStatus, "Hardware::Kelp::KelpVlanXlateStatusDir", "r"},
      {Path::vlanXlateStatus, "Bridging::VlanXlateStatusDir", "w"},
      {Path::vlanFapConfig, "Hardware::KelpTopo::VlanFapConfigDir", "wc"},
  };
  pendingMounts_ = entityManager()->getMountGroup(this);
  for (const Statehub::Mount& mount : mounts) pendingMounts_->doMount(mount);
  pendingMounts_->doClose();
}

// The steps feed one another: the region comes before its machine, the system status before the
// constants made from it, and the gate after all of them.
void KelpTopoAgent::doMountsComplete(Statehub::MountStatus mountStatus,
                                     const Mox::Ptr<Statehub::EntityManager>& entityManager) {
  MOX_TRACE(8, "doMountsComplete");
  MOX_TRACE(0, "mounts complete");
  MOX_ASSERT(mountStatus == Statehub::mountSuccess_);
  // doStartAgent isn't passed an entity manager and asserts on this field instead, so it must be
  // set before the gate exists.
  mountGroupIs(entityManager);

  MOX_TRACE(0, "Fresco status");
  auto* const status =
      entityManager->getEntity<const Fresco::Status>(Path::frescoStatus + cellPath());
  MOX_TRACE(0, "Fresco audit");
  auto* const audit = entityManager->getEntity<Fresco::Audit>(Path::frescoAudit + cellPath());
  frescoMemoryIs(regionName);
  frescoMemorySmIs(regionName, status, audit, frescoMemory());

  MOX_TRACE(0, "Kelp Status");
  // This is a concrete path, where the mount table has a pattern with a star; the two have to go
  // on matching.
  kelpStatusIs(entityManager->getEntity<Kelp::Status>("hardware/kelp/system/status/kelp"));
  constantsIs(Mox::make<Constants>(kelpStatus()));
  clockIs(Mox::activityManager().clock());
  // This has to stay last. If the region is ready and the port map is valid with a version such as
  // 1, the gate's constructor calls doStartAgent at once, which already uses the mount group, the
  // constants, the region and the clock.
  kelpTopoInitSmIs(this, frescoMemory(), kelpStatus(), clock());
}

// The three machines come into being in doStartAgent, so until the gate has opened there is
// nothing behind these names.
void KelpTopoAgent::moxExpose(Mox::Operations& operations) {
  operations.object("agentSm", agentSm());
  operations.object("subIntfSm", subIntfSm());
  operations.object("vlanMappingXactSm", vlanMappingXactSm());
}

}  // namespace Hardware::KelpTopo
