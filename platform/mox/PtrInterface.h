// The base of every counted object: records, entities, state machines and reactors.
//
// An object knows the members through which it owns other objects (its slots) and the notifiees
// that watch it. That is all the framework needs to switch a whole machine on, off or to zombie and
// to tear it down, so no machine keeps a list of its members or needs a destructor. When the last
// reference goes, and while the object is still whole:
//
//   its reactors become zombies, and run their `doCleanup`;
//   its slots are emptied in the order of their declaration;
//
// and only then is it destroyed.
#pragma once

#include "mox/Basics.h"
#include "mox/Ptr.h"
#include "mox/Recycler.h"

namespace Mox {

class Notifiee;
class Operations;
class PtrInterface;

/// An attribute of a type. A type's own are numbered from 258 in the order of their declaration.
struct Attribute {
  U16 id;
  const char* name;
};

/// Counts attributes at compile time: each one declares an overload of `moxLastAttribute` that is
/// a better match for the highest rank than all before it.
template <U16 N>
struct Rank : Rank<N - 1> {
  static constexpr U16 value = N;
};
template <>
struct Rank<257> {
  static constexpr U16 value = 257;
};
using HighestRank = Rank<257 + 96>;

/// A member through which an object owns others. It enrols with its owner when it is constructed.
class Slot {
 public:
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;

 protected:
  /// Everything in a slot follows its owner's notification switch; only reactors become zombies.
  enum class Holds { objects, reactors };
  using Switch = void (PtrInterface::*)(bool);

  Slot(PtrInterface* owner, Attribute attribute, Holds holds);
  ~Slot() = default;

  virtual void switchAll(Switch operation, bool value) = 0;
  virtual void clear() = 0;

  /// Makes `object` the owner's, with notifications on. An object has one owner at a time.
  void adopt(PtrInterface& object) const;
  /// Silences `object` and cuts it loose. A reactor first becomes a zombie, and so cleans up.
  void retire(PtrInterface& object) const;
  /// Like `retire`, for when the owner is no longer whole: nothing may call back into it.
  void abandon(PtrInterface& object) const;

  PtrInterface& owner() const { return *owner_; }
  const Attribute& attribute() const { return attribute_; }

 private:
  friend class PtrInterface;

  PtrInterface* const owner_;
  Slot* next_ = nullptr;
  const Attribute attribute_;
  const Holds holds_;
};

class PtrInterface {
 public:
  PtrInterface() = default;
  PtrInterface(const PtrInterface&) = delete;
  PtrInterface& operator=(const PtrInterface&) = delete;
  virtual ~PtrInterface() = default;

  static void* operator new(size_t bytes) { return Recycler::allocate(bytes); }
  static void operator delete(void* object, size_t bytes) { Recycler::release(object, bytes); }

  void referenceInc() const { ++references_; }
  void referenceDec() const {
    if (--references_ == 0) const_cast<PtrInterface*>(this)->destroy();
  }
  U32 references() const { return references_; }

  /// Switches the delivery of notifications to this object and to everything that it owns.
  virtual void hasNotificationActiveIs(bool active);
  bool hasNotificationActive() const { return notificationActive_; }

  /// Marks this object and its reactors as on their way out, or revives them.
  void moxDoZombieReactors(bool zombie);
  bool moxMarkedForDeletion() const { return markedForDeletion_; }
  /// True once the last reference has gone: tells a tear-down from the removal of one reactor.
  bool moxBeingDestroyed() const { return beingDestroyed_; }

  /// Life-cycle events that the holder of an object may announce to its notifiees.
  void isNondestructingIs(bool nondestructing);
  bool isNondestructing() const { return nondestructing_; }
  void zeroReferencesIs(bool);

  /// Lists what an outside tool may call by name (see Operations.h).
  virtual void moxExpose(Operations&) {}

  /// The notifiees in the order of their registration; `Notifiee::nextNotifiee` has the rest.
  Notifiee* firstNotifiee() const { return notifiees_; }

  static Rank<257> moxLastAttribute(Rank<257>);

 protected:
  /// The object has been put into a slot of `owner`, or taken out of one (null).
  virtual void moxOwnerIs(PtrInterface* /*owner*/, U16 /*attributeId*/) {}
  /// The object is about to be marked for deletion, or revived; its slots already are.
  virtual void moxZombieIs(bool /*zombie*/) {}

 private:
  friend class Notifiee;
  friend class Slot;

  void destroy();

  mutable U32 references_ = 1;
  bool notificationActive_ : 1 = false;
  bool markedForDeletion_ : 1 = false;
  bool beingDestroyed_ : 1 = false;
  bool nondestructing_ : 1 = false;
  bool owned_ : 1 = false;
  Slot* slots_ = nullptr;
  mutable Notifiee* notifiees_ = nullptr;
};

}  // namespace Mox
