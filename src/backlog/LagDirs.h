// The main state machine's bookkeeping of LAG membership. Apart from the backlog, only the
// processing of that backlog writes it, so it tells what has been applied, not what is configured.
#pragma once

#include <optional>

#include "types/BitVector.h"

namespace Hardware::KelpTopo {

/// Ports whose LAG membership must be processed again.
class LagBacklogDir : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onLagBacklog(Fabra::IntfId) {}
  };

  using Entity::Entity;

  MOX_VALUES(lagBacklog, LagBacklog, Fabra::IntfId, bool);
};

/// A port-channel and its active members, of which it has at least one.
class LagConfig : public Mox::PtrInterface {
 public:
  explicit LagConfig(Fabra::IntfId lagId) : lagId_(lagId) {}

  MOX_CONSTANT(lagId, Fabra::IntfId);
  MOX_VALUES(intf, Intf, Fabra::IntfId, bool);
};

/// A port-channel's active members, for range-based `for`: none for one that has no `LagConfig`.
class LagMembers {
  using Walk = decltype(std::declval<const LagConfig&>().intfKeys());
  using WalkIterator = decltype(std::declval<const Walk&>().begin());

 public:
  class Iterator {
   public:
    explicit Iterator(const LagConfig* lag) {
      if (lag) at_.emplace(lag->intfKeys().begin());
    }
    Fabra::IntfId operator*() const { return **at_; }
    void operator++() { ++*at_; }
    bool operator==(std::default_sentinel_t end) const { return !at_ || *at_ == end; }

   private:
    std::optional<WalkIterator> at_;
  };

  explicit LagMembers(const LagConfig* lag) : lag_(lag) {}
  /// Whether the port-channel has any.
  explicit operator bool() const { return lag_ != nullptr; }
  Iterator begin() const { return Iterator(lag_); }
  std::default_sentinel_t end() const { return {}; }

 private:
  const LagConfig* lag_;
};

class LagConfigDir : public Mox::PtrInterface {
 public:
  MOX_OBJECTS(lagConfig, LagConfig, Fabra::IntfId, LagConfig);

  /// The ports that stand for a port-channel.
  LagMembers membersOf(Fabra::IntfId lag) const { return LagMembers(lagConfig(lag)); }
};

/// A copy of an active member's own VLANs, taken when it was last processed.
class PortVlan : public Mox::PtrInterface {
 public:
  explicit PortVlan(Fabra::IntfId port) : port_(port) {}

  MOX_CONSTANT(port, Fabra::IntfId);
  MOX_FIELD(portVlanBitVector, Mox::Ptr<const BitVector>);
};

class PortVlanDir : public Mox::PtrInterface {
 public:
  MOX_OBJECTS(portVlan, PortVlan, Fabra::IntfId, PortVlan);
};

/// A copy of the VLANs of an active member's port-channel, taken at the same time.
class LagVlan : public Mox::PtrInterface {
 public:
  explicit LagVlan(Fabra::IntfId port) : port_(port) {}

  MOX_CONSTANT(port, Fabra::IntfId);
  MOX_FIELD(lagVlanBitVector, Mox::Ptr<const BitVector>);
};

class LagVlanDir : public Mox::PtrInterface {
 public:
  MOX_OBJECTS(lagVlan, LagVlan, Fabra::IntfId, LagVlan);
};

}  // namespace Hardware::KelpTopo
