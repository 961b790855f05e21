// The command channel. A requester puts a request, which carries a text and a socket, into an
// agent's request directory. The agent takes it out, writes its reply to the socket, and closes
// that to end the reply. A request that comes before the agent listens waits in the directory.
#pragma once

#include "mox/Entity.h"

namespace Agent {

class AgentCommandRequest : public Mox::Entity {
 public:
  /// Owns `socket` until that is taken, and closes it if it never is.
  AgentCommandRequest(Mox::Name name, int socket, Mox::String8 command)
      : Entity(std::move(name)), command_(std::move(command)), socket_(socket) {}
  ~AgentCommandRequest() override;

  MOX_CONSTANT(command, Mox::String8);

  bool waiting() const { return socket_ != noSocket; }
  int takeSocket() { return std::exchange(socket_, noSocket); }

 private:
  static constexpr int noSocket = -1;

  int socket_;
};

/// Makes a request, which takes over `socket`. An agent that listens has taken it when this
/// returns; else it is still `waiting()`, and deleting it from the directory withdraws it.
Mox::Ptr<AgentCommandRequest> requestCommand(Mox::Dir& requestDir, int socket,
                                             Mox::String8 command);

class AgentCommandRequestStatus : public Mox::Entity {
 public:
  using Entity::Entity;

  MOX_COUNTER(requestsTaken, U64);
};

/// The base of what answers an agent's commands.
class AgentCommandCallback : public Mox::Entity {
 public:
  AgentCommandCallback(Mox::Name name, Mox::String8 commandType)
      : Entity(std::move(name)), commandType_(std::move(commandType)) {}

  MOX_CONSTANT(commandType, Mox::String8);

  /// Takes over `socket`, and must see to it that it is closed.
  virtual void handleCommand(U32 socket, Mox::String8 command) = 0;
};

/// Hands each request in a directory to the callback, once there is one.
class AgentCommandRequestDirSm : public Mox::PtrInterface {
  class MoxRequestDir;

 public:
  explicit AgentCommandRequestDirSm(const Mox::Ptr<Mox::Dir>& requestDir);

  MOX_REACTOR(requestDir, MoxRequestDir, Mox::Dir);
  MOX_ARGUMENTS(requestDir());
  MOX_FIELD(status, Mox::Ptr<AgentCommandRequestStatus>);

  AgentCommandCallback* agentCommandCallback() const { return agentCommandCallback_.get(); }
  /// Serves the requests that have been waiting.
  void agentCommandCallbackIs(Mox::Ptr<AgentCommandCallback> callback);

 private:
  void handleRequest(const Mox::Name& name);

  Mox::Ptr<AgentCommandCallback> agentCommandCallback_;
};

}  // namespace Agent
