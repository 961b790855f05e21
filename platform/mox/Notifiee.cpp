/*
 * Keeps the registered watchers of an object in a linked list that runs through the notifiees, and
 * calls them one by one. A delivery first copies the list into counted references, so handlers may
 * alter it meanwhile. A notifiee is linked only while it is registered and has a notifier.
 */
#include "mox/Notifiee.h"

#include <vector>

#include "mox/Entity.h"
#include "mox/Error.h"
#include "mox/Text.h"

namespace Mox {
namespace {

/// The notifiees of one delivery, each held by a counted reference. Deliveries nest, so all
/// snapshots share one stack, and taking one allocates nothing.
class Snapshot {
 public:
  explicit Snapshot(const PtrInterface& notifier) : begin_(stack().size()), next_(begin_) {
    for (Notifiee* n = notifier.firstNotifiee(); n; n = n->nextNotifiee()) stack().emplace_back(n);
    end_ = stack().size();
  }
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;
  ~Snapshot() {
    // A release may start a delivery of its own, so none may happen inside `resize`.
    while (take()) {
    }
    stack().resize(begin_);
  }

  // Moving out leaves a null reference in the slot. Slots go by index because a nested delivery
  // may reallocate the stack.
  Ptr<Notifiee> take() { return next_ < end_ ? std::move(stack()[next_++]) : nullptr; }

 private:
  static std::vector<Ptr<Notifiee>>& stack() {
    static std::vector<Ptr<Notifiee>> notifiees;
    return notifiees;
  }

  const size_t begin_;
  size_t next_;
  size_t end_;
};

}  // namespace

void deliver(const PtrInterface& notifier, const Attribute& attribute, NotifieeCall call) {
  // A handler may drop the last other reference to the notifier.
  const Ptr<const PtrInterface> keepAlive(&notifier);
  Snapshot snapshot(notifier);
  while (const Ptr<Notifiee> notifiee = snapshot.take()) {
    // A count of one means that the reference held here is the last.
    const bool released = notifiee->references() == 1;
    if (!released) callHandler(*notifiee, attribute, call);
  }
}

void callHandler(Notifiee& notifiee, const Attribute& attribute, NotifieeCall call) {
  if (notifiee.moxMarkedForDeletion()) return;
  try {
    call(notifiee);
  } catch (const std::exception& error) {
    // Runs outside the try block, so what an override raises goes on to the caller.
    notifiee.onNotificationException(attribute, error);
  }
}

// The list holds plain pointers, so the notifiee must leave it before it is gone.
Notifiee::~Notifiee() { unlink(); }

void Notifiee::onNotificationException(const Attribute& attribute, const std::exception& error) {
  reportHandlerError(join({typeName(typeid(*this)), ": ", attribute.name, ": ", error.what()}));
}

void Notifiee::hasNotificationActiveIs(bool active) {
  PtrInterface::hasNotificationActiveIs(active);
  isRegisteredNotifieeIs(active);
}

void Notifiee::isRegisteredNotifieeIs(bool registered) {
  if (registered == registered_) return;
  // unlink needs the old flag and link the new one, as both do nothing for an unregistered
  // notifiee.
  unlink();
  registered_ = registered;
  link();
}

Name Notifiee::name() const {
  const auto* entity = dynamic_cast<const Entity*>(notifier_.get());
  return entity ? entity->name() : Name();
}

void Notifiee::moxNotifierIs(const PtrInterface* notifier) {
  if (notifier_ == notifier) return;
  // Comes first, because the assignment may release the old notifier, whose list unlink must walk.
  unlink();
  notifier_ = const_cast<PtrInterface*>(notifier);
  link();
}

void Notifiee::moxZombieIs(bool zombie) {
  if (notifier_) hasNotificationActiveIs(!zombie);
  if (zombie && notifier_ && owner_) doCleanup();
}

void Notifiee::link() {
  if (!registered_ || !notifier_) return;
  Notifiee** link = &notifier_->notifiees_;
  while (*link) link = &(*link)->next_;
  *link = this;
}

void Notifiee::unlink() {
  if (!registered_ || !notifier_) return;
  Notifiee** link = &notifier_->notifiees_;
  while (*link != this) link = &(*link)->next_;
  *link = std::exchange(next_, nullptr);
}

}  // namespace Mox
