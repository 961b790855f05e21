// Sends replies without ever waiting for a requester.
//
// What the socket takes is sent at once, and the rest from the event loop as the requester reads,
// however slowly. The socket is closed when the reply is out, when the requester hangs up, when a
// look once every `stallLimit` finds that it has read nothing since the last, or when the sender
// goes. So a requester that stops reading holds its reply for twice that at most, and then gets it
// cut short. Nothing here raises SIGPIPE.
#pragma once

#include <deque>

#include "mox/EventLoop.h"
#include "mox/Trace.h"

namespace Agent {

/// The text of a reply, in pieces. A large reply needn't be spelled out before it can be sent.
class Reply {
 public:
  using Piece = std::function<Mox::String8()>;

  void add(Mox::String8 text) {
    pieces_.emplace_back([text = std::move(text)] { return text; });
  }
  /// `piece` may be called on a later turn of the loop, so it must own whatever it reads.
  void addDeferred(Piece piece) { pieces_.push_back(std::move(piece)); }

  /// Takes pieces off the front until they make `size` bytes; "" when none are left.
  Mox::String8 take(size_t size);

 private:
  std::deque<Piece> pieces_;
};

class ReplySender : public Mox::PtrInterface {
  class MoxSocket;

 public:
  static constexpr Mox::Seconds stallLimit = 10.0;

  /// Times the requesters by `clock`, and traces a hang-up into `trace`.
  ReplySender(const Mox::Clock* clock, Mox::TraceHandle& trace) : moxTrace(trace), clock_(clock) {}

  /// The caller's facility.
  Mox::TraceHandle& moxTrace;
  MOX_CONSTANT(clock, Mox::Ptr<const Mox::Clock>);
  /// The replies that are under way, by descriptor.
  MOX_REACTORS(socket, int, MoxSocket, Mox::FileDescriptor);

  void send(const Mox::Ptr<Mox::FileDescriptor>& requester, Reply reply);
};

}  // namespace Agent
