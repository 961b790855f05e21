// The requester's end of one diagnostic command, on a real socket.
#pragma once

#include <sys/socket.h>
#include <unistd.h>

#include "agentcommand/AgentCommand.h"
#include "mox/EventLoop.h"

namespace Support {

class Requester {
 public:
  /// Hangs up when it goes.
  Requester() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) Mox::throwSystemException("socketpair");
    own_ = Mox::make<Mox::FileDescriptor>(ends[0]);
    agentEnd = ends[1];
  }
  Requester(Mox::Dir& requestDir, std::string command) : Requester() {
    Agent::requestCommand(requestDir, agentEnd, std::move(command));
  }

  /// Reads up to the close, at most `step` bytes per turn of the loop. A reply that stops coming
  /// without a close ends in "<still open>".
  std::string read(size_t step = 1 << 20) const {
    std::string reply;
    std::string buffer(step, 0);
    for (;;) {
      Mox::activityManager().runTurn();
      const ssize_t got = recv(own_->descriptor(), buffer.data(), step, MSG_DONTWAIT);
      if (got <= 0) return got == 0 ? reply : reply + "<still open>";
      reply.append(buffer, 0, static_cast<size_t>(got));
    }
  }
  /// What has come after one turn of the loop, at most `bytes`; then a turn to send into the room.
  std::string take(size_t bytes) const {
    Mox::activityManager().runTurn();
    std::string taken(bytes, 0);
    const ssize_t got = recv(own_->descriptor(), taken.data(), bytes, MSG_DONTWAIT);
    taken.resize(got > 0 ? static_cast<size_t>(got) : 0);
    Mox::activityManager().runTurn();
    return taken;
  }
  void hangUp() { own_ = nullptr; }

  /// For whoever answers, to own.
  int agentEnd = -1;

 private:
  Mox::Ptr<Mox::FileDescriptor> own_;
};

}  // namespace Support
