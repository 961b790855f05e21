// Watching an object, and telling those who watch.
//
// Delivery is synchronous: handlers run inside the operation that made the change, in the order of
// their registration, and may change anything, the notifier and its list of notifiees included.
// Who is called is settled when the delivery starts. One that registers meanwhile isn't called; one
// that only unregisters still is; one that is released or becomes a zombie isn't.
#pragma once

#include <exception>

#include "mox/PtrInterface.h"

namespace Mox {

/// Base of each type's `Notifiee`, which adds a handler per attribute. It keeps its notifier alive.
class Notifiee : public PtrInterface {
 public:
  ~Notifiee() override;

  virtual void onIsNondestructing() {}
  virtual void onZeroReferences() {}
  /// A handler has raised `error`. Unless this is overridden, the error is logged and counted.
  virtual void onNotificationException(const Attribute& attribute, const std::exception& error);

  /// The reactor has been built and put into its slot.
  virtual void handleInitialized() {}
  /// The reactor now watches another object.
  virtual void handleRebind() {}
  /// The reactor is becoming a zombie. It hears nothing more, but still has notifier and owner.
  virtual void doCleanup() {}

  void hasNotificationActiveIs(bool active) override;
  void isRegisteredNotifieeIs(bool registered);
  bool isRegisteredNotifiee() const { return registered_; }

  /// The notifier's name, if it has one.
  Name name() const;

  PtrInterface* moxNotifier() const { return notifier_.get(); }
  Notifiee* nextNotifiee() const { return next_; }

 protected:
  /// A registered notifiee moves to the end of the new notifier's list.
  void moxNotifierIs(const PtrInterface* notifier);
  PtrInterface* moxOwner() const { return owner_; }

  void moxOwnerIs(PtrInterface* owner, U16 /*attributeId*/) override { owner_ = owner; }
  void moxZombieIs(bool zombie) override;

 private:
  void link();
  void unlink();

  Ptr<PtrInterface> notifier_;
  PtrInterface* owner_ = nullptr;
  Notifiee* next_ = nullptr;
  bool registered_ = false;
};

/// A reference to what a delivery does with each notifiee.
class NotifieeCall {
 public:
  template <class Call>
  NotifieeCall(const Call& call)
      : call_(&call), invoke_([](const void* p, Notifiee& notifiee) {
          (*static_cast<const Call*>(p))(notifiee);
        }) {}

  void operator()(Notifiee& notifiee) const { invoke_(call_, notifiee); }

 private:
  const void* call_;
  void (*invoke_)(const void*, Notifiee&);
};

void deliver(const PtrInterface& notifier, const Attribute& attribute, NotifieeCall call);

/// Calls one handler and hands an error that it raises to the notifiee's `onNotificationException`.
void callHandler(Notifiee& notifiee, const Attribute& attribute, NotifieeCall call);

/// A type that declares a `Notifiee`. (In a reactor, that name is only its base class.)
template <class T>
concept Notifying = !std::derived_from<T, Notifiee> && requires {
  typename T::Notifiee;
};

/// Calls `call` with each notifiee of `notifier`; nothing, for a type that can't be watched.
template <class T, class Call>
void notify(const T& notifier, const Attribute& attribute, const Call& call) {
  if constexpr (Notifying<T>) {
    if (!notifier.firstNotifiee()) return;
    deliver(notifier, attribute,
            [&](Notifiee& notifiee) { call(static_cast<typename T::Notifiee&>(notifiee)); });
  }
}

}  // namespace Mox
