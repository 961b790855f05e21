// The platform's spanning-tree libraries, as a forwarding agent runs them. Only the status machine
// has an output that the agent reads; the others hold their arguments.
#pragma once

#include "bridging/Config.h"
#include "bridging/Topology.h"
#include "interface/EthIntf.h"

namespace Bridging {

class VlanStatusDir : public Mox::Entity {
 public:
  using Entity::Entity;
};

}  // namespace Bridging

namespace Topology::Library {

class LibState : public Mox::Entity {
 public:
  using Entity::Entity;
};

struct LocalIntfFilter {};

enum class LibSmMode { forwardingAgent };

class LibSm : public Mox::PtrInterface {
 public:
  struct Inputs {
    Mox::Name name;
    Mox::Ptr<const Bridging::Topology::Config> config;
    Mox::Ptr<const Bridging::Topology::Status> status;
    Mox::Ptr<const Bridging::Topology::Inst::Status> statusInst;
    Mox::Ptr<const Bridging::Config> brConfig;
    Mox::Ptr<LibState> libState;
    LibSmMode libSmMode;
    bool ignoreInternalVlan;
    bool deferProcessing;

    bool operator==(const Inputs&) const = default;
  };

  explicit LibSm(Inputs inputs) : inputs_(std::move(inputs)) {}

  MOX_INPUTS();
  MOX_FIELD(validIntfPtr, const LocalIntfFilter*);
  MOX_FIELD(ethIntfStatusDir, Mox::Ptr<const Interface::EthIntfStatusDir>);
};

/// Keeps one entry in `status` for each configured topology and port, and no others. It leaves the
/// state of an entry to the agent, and the entries as they are when it goes.
class TopologyStatusLibSm : public Mox::PtrInterface {
  class MoxConfig;
  class MoxTopoConfig;

 public:
  struct Inputs {
    Mox::Ptr<Bridging::Topology::Inst::Status> status;
    Mox::Ptr<const LibState> libState;
    Mox::Ptr<const Bridging::Topology::Config> config;
    Mox::Ptr<const Interface::EthIntfStatusDir> ethIntfStatus;

    bool operator==(const Inputs&) const = default;
  };

  explicit TopologyStatusLibSm(Inputs inputs);

  MOX_INPUTS();
  MOX_INPUT(status);
  MOX_REACTOR(config, MoxConfig, const Bridging::Topology::Config);
  MOX_REACTORS(topoConfig, Mox::Name, MoxTopoConfig, const Bridging::Topology::TopoConfig);

 private:
  void handleTopoConfig(const Mox::Name& name);
};

}  // namespace Topology::Library

namespace VlanStatusLib {

class LibSm : public Mox::PtrInterface {
 public:
  struct Inputs {
    Mox::String8 name;
    Mox::Ptr<const Topology::Library::LibState> topoLib;
    Mox::Ptr<Bridging::VlanStatusDir> vlanStatusDir;
    bool excludeBlockedPorts;

    bool operator==(const Inputs&) const = default;
  };

  explicit LibSm(Inputs inputs) : inputs_(std::move(inputs)) {}

  MOX_INPUTS();
};

}  // namespace VlanStatusLib
