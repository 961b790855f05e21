// What the chip-independent state machines have in common. Each follows some configuration and
// leaves the work on the chips to a helper, which the chip family supplies.
#pragma once

#include "intfvlanid/IntfVlanId.h"

namespace Ivy {

/// Through this, an agent asks all of its machines at once to verify what they have programmed.
class VerifyData : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onRequests() {}
  };

  using Entity::Entity;

  /// Each change is a request.
  MOX_ATTRIBUTE(requests, Requests, U32);
};

/// The inputs that the machines of one agent share.
class IvyCommonSmData : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onIntfVlanIdTable() {}
    virtual void onVerifyData() {}
  };

  using Entity::Entity;

  MOX_ATTRIBUTE(intfVlanIdTable, IntfVlanIdTable, Mox::Ptr<IntfVlanId::Table>);
  MOX_ATTRIBUTE(verifyData, VerifyData, Mox::Ptr<VerifyData>);
};

class IvyBaseHelper : public Mox::Entity {
 public:
  using Entity::Entity;
};

/// A machine calls its helper only while it is initialised, so the two can be built in any order.
class IvyBaseSm : public Mox::PtrInterface {
 public:
  MOX_CONSTANT(icsd, Mox::Ptr<IvyCommonSmData>);

  bool initialized() const { return initialized_; }
  void initializedIs(bool initialized) {
    if (initialized == initialized_) return;
    initialized_ = initialized;
    if (initialized) handleInitialized();
  }

 protected:
  explicit IvyBaseSm(Mox::Ptr<IvyCommonSmData> icsd) : icsd_(std::move(icsd)) {}

  virtual void handleInitialized() = 0;

 private:
  bool initialized_ = false;
};

}  // namespace Ivy
