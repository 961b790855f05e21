/*
 * Completes the database beyond the entities that the members refer to: the constructor adds those
 * that need no member, and `addFap` records a chip's name, type and revision under its id.
 */
#include "box/Database.h"

#include "agentcommand/AgentCommand.h"
#include "kelp/PciDevice.h"

namespace Sim {

using namespace Hardware::Kelp;

FapRevision revisionOf(FapType type) {
  // Only the major revision is given, made from the type's string value; other fields keep their
  // defaults.
  return {.majorRev = MajorRevisionInstance(stringValue(type))};
}

Database::Database() {
  // The agent mounts these too, but the simulator has no use for them.
  add("bridging/topology/status").as<Bridging::Topology::Status>();
  add("interface/config/eth/phy/slice").as<Mox::Dir>();
  add("interface/config/eth/phy/all").as<Interface::AllEthPhyIntfConfigDir>();
  add(Mox::join({"cell/", cellId, "/hardware/pciDeviceStatusDir"}))
      .as<Hardware::PciDeviceStatusDir>();
  add(cellPath + "/agent/commandRequest/status/KelpTopo").as<Agent::AgentCommandRequestStatus>();
}

void Database::addFap(FapId id, const Mox::Name& name, FapType type) {
  kelpStatus.fapNameIs(id, name);
  kelpStatus.fapTypeIs(id, type);
  kelpStatus.fapRevisionIs(id, revisionOf(type));
}

}  // namespace Sim
