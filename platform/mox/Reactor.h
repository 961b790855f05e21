// A reactor is how a machine watches an object: it derives from `Reactor`, overrides the handlers
// that it cares about, and lives in a MOX_REACTOR or MOX_REACTORS slot of its owner.
//
//   class AgentSm::MoxBrConfig final : public Mox::Reactor<const Bridging::Config, AgentSm> {
//     using Reactor::Reactor;
//     void onVlanConfig(Bridging::VlanId vid) override { owner().handleVlanConfig(vid); }
//   };
//
// Binding replays nothing. A reactor that must catch up overrides `handleInitialized` and
// `handleRebind`; one that must undo its work overrides `doCleanup` (see Notifiee.h).
#pragma once

#include "mox/Notifiee.h"

namespace Mox {

template <class Watched, class Owner>
class Reactor : public Watched::Notifiee {
 public:
  Reactor(Watched* notifier, Owner* owner) {
    this->moxOwnerIs(owner, 0);
    this->moxNotifierIs(notifier);
    this->hasNotificationActiveIs(true);
  }

  Watched* notifier() const { return static_cast<Watched*>(this->moxNotifier()); }

  /// Watches another object from now on. One of another type counts as none.
  void notifierIs(const PtrInterface* object) {
    const auto* notifier = dynamic_cast<const Watched*>(object);
    if (notifier == this->notifier()) return;
    this->moxNotifierIs(notifier);
    if (notifier && !this->moxMarkedForDeletion()) this->handleRebind();
  }

  /// Valid in every handler: a reactor is silenced before it loses its owner.
  Owner& owner() const { return *static_cast<Owner*>(this->moxOwner()); }
};

}  // namespace Mox
