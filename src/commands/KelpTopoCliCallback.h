// Answers the diagnostic commands:
//
//   ShowPlatformVlanMiscStats [clear]          the counters
//   ShowPlatformVlanPerfStats start | print    a measurement of the VLAN backlog
//   ShowPlatformSubIntf[,NAME]                 the subinterfaces' bits
//   ShowPlatformVlan[,NUMBER] [detail] [all]   the VLANs' ports
//
// A reply shows the moment at which its command came, however slowly it is read, and always ends
// with the close of its socket. A requester that stops reading is hung up on, with a trace, some
// ten to twenty seconds later (see ReplySender.h). Scripts parse these texts: they are exact to the
// byte.
#pragma once

#include "agentcommand/ReplySender.h"
#include "commands/AgentCommandSm.h"
#include "commands/ReadBack.h"

namespace Hardware::KelpTopo {

class KelpTopoCliCallback : public Agent::AgentCommandCallback {
  using Reply = Agent::Reply;

 public:
  MOX_TRACE_FACILITY("KelpTopoCommands");

  using Inputs = AgentCommandSm::Inputs;

  KelpTopoCliCallback(Mox::Name name, Mox::String8 commandType, Inputs inputs)
      : AgentCommandCallback(std::move(name), std::move(commandType)), inputs_(std::move(inputs)) {}

  MOX_CONSTANT(inputs, Inputs);
  MOX_ARGUMENTS(name(), commandType(), inputs());
  MOX_INPUT(subIntfSm);
  MOX_INPUT(bridgingConfig);
  MOX_INPUT(kelpStatus);
  MOX_INPUT(kelpTopoMiscStats);
  MOX_INPUT(kelpTopoPerfStats);

  void handleCommand(U32 socket, Mox::String8 command) override;

 private:
  class Command;

  void handleCounterCommand(Reply& reply, const Command& command);
  void handleSubIntfCommand(Reply& reply, const Command& command) const;
  void handleVlanCommand(Reply& reply, const Command& command) const;
  ReadBack readBack() const;

  void doShowKelpTopoMiscStats(Reply& reply) const;
  void doClearKelpTopoMiscStats();
  void doStartKelpTopoPerfStatsCollection();
  void doPrintKelpTopoPerfStats(Reply& reply);

  static void doShowVlan(Reply& reply, const ReadBack& shadows, U16 vid, bool detail, bool all);
  static void doShowSubinterfaceHeader(Reply& reply);
  void doShowSubinterface(Reply& reply, const ReadBack& shadows, Fabra::IntfId intfId) const;

  const Mox::Ptr<Agent::ReplySender> replySender_ =
      Mox::make<Agent::ReplySender>(inputs_.clock.get(), moxTrace);
};

}  // namespace Hardware::KelpTopo
