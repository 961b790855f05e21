// Collects requests from the control socket without ever waiting for a client. One that sends
// garbage is refused, one that hangs up early is forgotten, and one that stalls is left alone until
// its place is needed.
#pragma once

#include <deque>

#include "kelpsim/control/Protocol.h"

namespace Sim {

struct Request {
  File client;
  Words words;
};

class Listener : public Mox::PtrInterface {
  class MoxSocket;
  class MoxClient;

 public:
  explicit Listener(const File& socket);

  /// The oldest request that has arrived whole.
  std::optional<Request> takeRequest();

  MOX_REACTOR(socket, MoxSocket, Mox::FileDescriptor);
  /// The clients that are still sending, by their order of arrival.
  MOX_REACTORS(client, U64, MoxClient, Mox::FileDescriptor);

 private:
  void accept();
  void dropOldestClient();
  void updateAccepting();

  U64 arrivals_ = 0;
  std::deque<Request> requests_;
};

}  // namespace Sim
