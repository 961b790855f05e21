#include "agentcommand/ReplySender.h"

#include <sys/socket.h>

#include <cerrno>

#include "mox/Reactor.h"

namespace Agent {
namespace {

constexpr size_t chunkSize = 64 * 1024;
/// A requester that reads as fast as it is sent to must not keep the loop to itself either.
constexpr size_t bytesPerTurn = 2 * 1024 * 1024;

}  // namespace

Mox::String8 Reply::take(size_t size) {
  Mox::String8 text;
  for (; text.size() < size && !pieces_.empty(); pieces_.pop_front()) text += pieces_.front()();
  return text;
}

class ReplySender::MoxSocket final : public Mox::Reactor<Mox::FileDescriptor, ReplySender> {
 public:
  using Reactor::Reactor;

  void start(Reply reply) {
    reply_ = std::move(reply);
    notifier()->notifyOnReadableIs(false);
    notifier()->notifyOnWritableIs(true);
    onWritable();
  }

 private:
  void onWritable() override {
    if (!sendSome()) finish();
  }
  void onNotificationException(const Mox::Attribute& attribute,
                               const std::exception& error) override {
    Reactor::onNotificationException(attribute, error);
    finish();
  }
  void finish() { owner().socketDel(notifier()->descriptor()); }

  /// Tells whether there is more to send, and somebody to send it to.
  bool sendSome() {
    for (size_t total = 0; total < bytesPerTurn;) {
      if (unsent_.empty()) unsent_ = chunk_ = reply_.take(chunkSize);
      if (unsent_.empty()) return false;
      const ssize_t sent = ::send(notifier()->descriptor(), unsent_.data(), unsent_.size(),
                                  MSG_DONTWAIT | MSG_NOSIGNAL);
      if (sent < 0) return errno == EAGAIN || errno == EINTR;
      unsent_.remove_prefix(static_cast<size_t>(sent));
      total += static_cast<size_t>(sent);
    }
    return true;
  }

  Reply reply_;
  Mox::String8 chunk_;
  std::string_view unsent_;
};

void ReplySender::send(const Mox::Ptr<Mox::FileDescriptor>& requester, Reply reply) {
  socketIs(requester->descriptor(), requester.get());
  // Held, because a reply that is over at once takes its reactor out of the collection.
  const Mox::Ptr<MoxSocket> sending = socket(requester->descriptor());
  sending->start(std::move(reply));
}

}  // namespace Agent
