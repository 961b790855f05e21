// The state database of one switch, with an entity at every path that the agent mounts.
#pragma once

#include "bridging/Config.h"
#include "bridging/Topology.h"
#include "interface/SubIntf.h"
#include "interrupts/InterruptStatus.h"
#include "kelp/HostFlush.h"
#include "kelp/Status.h"
#include "kelp/VlanFapConfig.h"
#include "kelp/VlanTrans.h"
#include "lag/Config.h"
#include "statehub/Statehub.h"

namespace Sim {

/// What a chip of that type reports of itself.
Hardware::Kelp::FapRevision revisionOf(Hardware::Kelp::FapType type);

class Database {
 public:
  static constexpr U16 cellId = 1;
  static inline const std::string cellPath = "cell/1";

  Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  /// Puts a chip into a slot of the box, with the revision that goes with its type.
  void addFap(Hardware::Kelp::FapId id, const Mox::Name& name, Hardware::Kelp::FapType type);

  const Mox::Ptr<Statehub::EntityManager> entities = Mox::make<Statehub::EntityManager>();

  // What the agent reads.
  Hardware::Kelp::Status& kelpStatus = add("hardware/kelp/system/status/kelp");
  Bridging::Config& bridgingConfig = add("bridging/config");
  Bridging::Topology::Config& topologyConfig = add("bridging/topology/config");
  Lag::Input::Config& lagConfig = add("lag/input/config/cli");
  Interface::EthIntfStatusDir& ethIntfStatus = add("interface/status/eth/intf");
  Interface::EthLagIntfStatusDir& ethLagIntfStatus = add("interface/status/eth/lag");
  Hardware::Kelp::VcableVlanTrans& vcableStatus = add("hardware/kelp/vcable/vtStatus");
  Hardware::Kelp::KelpVlanXlateStatusDir& vlanMappingStatus =
      add("hardware/kelp/vlanmapping/status");
  Interface::SubIntfConfigDir& subIntfConfig = add("interface/config/subintf");
  Interface::SubIntfStatusDir& subIntfStatus = add("interface/status/subintf");
  Kelp::Interrupts::KelpInterruptStatus& interruptStatus = add("hardware/kelp/interrupt/fap");
  Hardware::KelpMact::HostFlushReportDir& flushReports = add("hardware/kelp/mact/hostFlushReport");
  Mox::Dir& commandRequests = add(cellPath + "/agent/commandRequest/config/KelpTopo");

  // What it writes.
  Bridging::Topology::Inst::Status& topologyStatus = add("bridging/topology/inst/KelpTopo");
  Hardware::KelpTopo::VlanFapConfigDir& vlanFapConfig = add("hardware/kelp/topo/vlanFapConfig");
  Bridging::VlanXlateStatusDir& vlanXlateStatus = add("bridging/vlanxlate/status");
  Hardware::KelpMact::HostFlushRequestDir& flushRequests =
      add("hardware/kelp/mact/hostFlushRequest");

 private:
  /// Becomes a new entity at `path`, of whichever type it is bound to.
  struct NewEntity {
    Statehub::EntityManager& entities;
    std::string path;

    template <class T>
    T& as() const {
      entities.entityIs(path, Mox::make<T>(path));
      return *entities.getEntity<T>(path);
    }
    template <class T>
    operator T&() const {
      return as<T>();
    }
  };

  NewEntity add(std::string path) { return {*entities, std::move(path)}; }
};

}  // namespace Sim
