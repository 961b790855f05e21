#include "mox/PtrInterface.h"

#include "mox/Error.h"
#include "mox/Notifiee.h"

namespace Mox {
namespace {

constexpr Attribute zeroReferencesEvent{5, "zeroReferences"};
constexpr Attribute nondestructingAttribute{6, "isNondestructing"};

}  // namespace

Slot::Slot(PtrInterface* owner, Attribute attribute, Holds holds)
    : owner_(owner), attribute_(attribute), holds_(holds) {
  Slot** link = &owner->slots_;
  while (*link) link = &(*link)->next_;
  *link = this;
}

void Slot::adopt(PtrInterface& object) const {
  MOX_ASSERT(!object.owned_, "t->fwkHmNext() == 0");
  object.owned_ = true;
  object.moxOwnerIs(owner_, attribute_.id);
  object.hasNotificationActiveIs(true);
  if (holds_ == Holds::reactors) object.moxDoZombieReactors(owner_->markedForDeletion_);
}

void Slot::retire(PtrInterface& object) const {
  if (holds_ == Holds::reactors) object.moxDoZombieReactors(true);
  abandon(object);
}

void Slot::abandon(PtrInterface& object) const {
  if (holds_ == Holds::reactors) object.markedForDeletion_ = true;
  object.owned_ = false;
  object.moxOwnerIs(nullptr, 0);
  object.hasNotificationActiveIs(false);
}

void PtrInterface::hasNotificationActiveIs(bool active) {
  if (active == notificationActive_) return;
  notificationActive_ = active;
  for (Slot* slot = slots_; slot; slot = slot->next_) {
    slot->switchAll(&PtrInterface::hasNotificationActiveIs, active);
  }
}

void PtrInterface::moxDoZombieReactors(bool zombie) {
  if (zombie == markedForDeletion_) return;
  for (Slot* slot = slots_; slot; slot = slot->next_) {
    if (slot->holds_ == Slot::Holds::reactors) {
      slot->switchAll(&PtrInterface::moxDoZombieReactors, zombie);
    }
  }
  moxZombieIs(zombie);
  markedForDeletion_ = zombie;
}

void PtrInterface::isNondestructingIs(bool nondestructing) {
  if (nondestructing == nondestructing_) return;
  nondestructing_ = nondestructing;
  deliver(*this, nondestructingAttribute, [](Notifiee& n) { n.onIsNondestructing(); });
}

void PtrInterface::zeroReferencesIs(bool) {
  deliver(*this, zeroReferencesEvent, [](Notifiee& n) { n.onZeroReferences(); });
}

void PtrInterface::destroy() {
  // The tear-down may take and drop references, which must not destroy the object a second time.
  references_ = 1;
  beingDestroyed_ = true;
  try {
    moxDoZombieReactors(true);
    for (Slot* slot = slots_; slot; slot = slot->next_) slot->clear();
  } catch (const std::exception& error) {
    reportHandlerError(error.what());
  }
  delete this;
}

}  // namespace Mox
