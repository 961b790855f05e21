// Serves the requests of a running switch, one at a time and in the order of their arrival. Each is
// answered when its job is done and the agent is idle again, so an error that the agent raises
// meanwhile belongs to that request.
#pragma once

#include "kelpsim/control/Folder.h"
#include "kelpsim/control/Jobs.h"
#include "kelpsim/control/Listener.h"

namespace Sim {

class Server {
 public:
  Server(const Folder& folder, Box& box)
      : folder_(folder), box_(box), listener_(Mox::make<Listener>(folder.controlSocket())) {}

  /// To be called between the turns of the loop. Tells for how long the next turn may sleep.
  Mox::Seconds advance();

 private:
  void start(Request request);
  void write(std::string_view text);
  void finish();

  const Folder& folder_;
  Box& box_;
  const Mox::Ptr<Listener> listener_;

  // The request being served, if `client_` isn't null. Its job is null once that is done.
  File client_;
  Job job_;
  Answer answer_;
  U64 errorsBefore_ = 0;
};

}  // namespace Sim
