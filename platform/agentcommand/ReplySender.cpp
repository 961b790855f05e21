#include "agentcommand/ReplySender.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>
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
  class MoxStall;

 public:
  using Reactor::Reactor;

  /// Due when the requester may have stalled.
  MOX_REACTOR(stall, MoxStall, const Mox::Clock);

  void start(Reply reply) {
    reply_ = std::move(reply);
    stallIs(owner().clock());
    madeProgress();
    notifier()->notifyOnReadableIs(false);
    notifier()->notifyOnWritableIs(true);
    onWritable();
  }

 private:
  void onWritable() override {
    const U64 sentBefore = sent_;
    if (!sendSome()) {
      finish();
    } else if (sent_ != sentBefore) {
      madeProgress();
    }
  }
  void onNotificationException(const Mox::Attribute& attribute,
                               const std::exception& error) override {
    Reactor::onNotificationException(attribute, error);
    finish();
  }
  void finish() { owner().socketDel(notifier()->descriptor()); }

  /// What the requester has yet to read of what was sent, in the socket's own measure; -1 if the
  /// descriptor can't tell. A socket makes room only in steps, so this falls sooner.
  int unread() const {
    int bytes = 0;
    return ioctl(notifier()->descriptor(), SIOCOUTQ, &bytes) == 0 ? bytes : -1;
  }
  void madeProgress();
  void handleStall() {
    const int unread = this->unread();
    if (unread >= 0 && unread < unread_) {
      madeProgress();
      return;
    }
    Mox::TraceHandle& moxTrace = owner().moxTrace;
    MOX_TRACE(2, "Hanging up on socket ", notifier()->descriptor(), ": nothing read for ",
              stallLimit, " seconds, ", sent_, " bytes of the reply sent");
    finish();
  }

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
      sent_ += static_cast<size_t>(sent);
    }
    return true;
  }

  Reply reply_;
  Mox::String8 chunk_;
  std::string_view unsent_;
  U64 sent_ = 0;
  /// `unread()` when the requester last made progress.
  int unread_ = -1;
};

class ReplySender::MoxSocket::MoxStall final : public Mox::Reactor<const Mox::Clock, MoxSocket> {
  using Reactor::Reactor;
  void onTime() override { owner().handleStall(); }
};

/// The stall limit starts again.
void ReplySender::MoxSocket::madeProgress() {
  unread_ = unread();
  stallReactor()->timeMinIs(stall()->now() + stallLimit);
}

void ReplySender::send(const Mox::Ptr<Mox::FileDescriptor>& requester, Reply reply) {
  socketIs(requester->descriptor(), requester.get());
  // Held, because a reply that is over at once takes its reactor out of the collection.
  const Mox::Ptr<MoxSocket> sending = socket(requester->descriptor());
  sending->start(std::move(reply));
}

}  // namespace Agent
