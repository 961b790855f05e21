/*
 * Passes command requests from a directory to a callback, whichever of the two comes first. A
 * reactor calls `handleRequest` for each new entry, and setting the callback goes through those
 * already there. The socket has one owner at a time: the request until `takeSocket`, then the
 * callback.
 */
#include "agentcommand/AgentCommand.h"

#include <unistd.h>

#include "mox/Reactor.h"

namespace Agent {

AgentCommandRequest::~AgentCommandRequest() {
  if (waiting()) close(socket_);
}

Mox::Ptr<AgentCommandRequest> requestCommand(Mox::Dir& requestDir, int socket,
                                             Mox::String8 command) {
  // Counting up gives each request in this process its own name, so none displaces another in a
  // directory.
  static U64 requests = 0;
  auto request =
      Mox::make<AgentCommandRequest>(Mox::toText(++requests), socket, std::move(command));
  requestDir.entityAdd(request->name(), request);
  return request;
}

class AgentCommandRequestDirSm::MoxRequestDir final
    : public Mox::Reactor<Mox::Dir, AgentCommandRequestDirSm> {
  using Reactor::Reactor;
  void onEntity(const Mox::Name& name) override { owner().handleRequest(name); }
};

AgentCommandRequestDirSm::AgentCommandRequestDirSm(const Mox::Ptr<Mox::Dir>& requestDir) {
  requestDirIs(requestDir);
}

void AgentCommandRequestDirSm::agentCommandCallbackIs(Mox::Ptr<AgentCommandCallback> callback) {
  agentCommandCallback_ = std::move(callback);
  if (!requestDir()) return;
  for (const Mox::Name& name : requestDir()->entityKeys()) handleRequest(name);
}

void AgentCommandRequestDirSm::handleRequest(const Mox::Name& name) {
  const Mox::Ptr<AgentCommandRequest> request =
      dynamic_cast<AgentCommandRequest*>(requestDir()->entity(name));
  // With no callback yet, the request stays in the directory with its socket, for
  // `agentCommandCallbackIs` to find.
  if (!request || !request->waiting() || !agentCommandCallback_) return;

  // Removed before the callback runs, so it can't be served twice; the local pointer keeps it
  // alive.
  requestDir()->entityDel(name);
  if (status()) status()->requestsTakenInc(1);
  agentCommandCallback_->handleCommand(static_cast<U32>(request->takeSocket()), request->command());
}

}  // namespace Agent
