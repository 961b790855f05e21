/*
 * Accepts clients, gathers the bytes of each until they decode as a request, and queues that with
 * its connection for `takeRequest`. Clients are keyed by a rising arrival number, so the lowest is
 * the oldest.
 */
#include "kelpsim/control/Listener.h"

#include <sys/socket.h>

#include "mox/Reactor.h"

namespace Sim {
namespace {

// Together well below the usual limit of 1024 descriptors.
constexpr U32 mostClients = 256;
// At this length new clients are no longer accepted, but those already accepted can still add
// theirs.
constexpr size_t mostRequests = 256;

}  // namespace

class Listener::MoxSocket final : public Mox::Reactor<Mox::FileDescriptor, Listener> {
  using Reactor::Reactor;
  void onReadable() override { owner().accept(); }
};

class Listener::MoxClient final : public Mox::Reactor<Mox::FileDescriptor, Listener> {
 public:
  using Reactor::Reactor;

  U64 arrival = 0;

 private:
  void onReadable() override {
    const std::string_view piece = readSome(notifier()->descriptor(), "request");
    if (piece.empty()) return owner().clientDel(arrival);
    received_ += piece;
    if (std::optional<Words> words = decodeRequest(received_)) {
      // The queue keeps the connection for the answer, though the client is deleted just below.
      owner().requests_.push_back({notifier(), std::move(*words)});
      owner().updateAccepting();
      owner().clientDel(arrival);
    }
  }

  /// What goes wrong here is the client's trouble, not the switch's.
  void onNotificationException(const Mox::Attribute&, const std::exception& error) override {
    sendAnswer(notifier(), {error.what(), nullptr});
    owner().clientDel(arrival);
  }

  std::string received_;
};

Listener::Listener(const File& socket) { socketIs(socket); }

std::optional<Request> Listener::takeRequest() {
  if (requests_.empty()) return std::nullopt;
  Request request = std::move(requests_.front());
  requests_.pop_front();
  updateAccepting();
  return request;
}

void Listener::accept() {
  const int descriptor =
      accept4(socket()->descriptor(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (descriptor < 0) {
    // Frees a descriptor, so that the waiting connection can be accepted at a later event.
    if (errno == EMFILE || errno == ENFILE) dropOldestClient();
    return;
  }
  // An old client that hasn't finished its request makes way for the new one.
  if (clients() == mostClients) dropOldestClient();
  clientIs(++arrivals_, opened(descriptor, "client").get());
  client(arrivals_)->arrival = arrivals_;
}

void Listener::dropOldestClient() {
  U64 oldest = arrivals_;
  for (const U64 arrival : clientKeys()) oldest = std::min(oldest, arrival);
  clientDel(oldest);
}

// Called after each push and pop, so accepting stops at 256 queued requests and resumes at 255.
void Listener::updateAccepting() { socket()->notifyOnReadableIs(requests_.size() < mostRequests); }

}  // namespace Sim
