// How a client talks to a command ring: batches go into a configuration, and progress comes back in
// a status.
//
//   config.doCmdBatchEnq(batch);
//   config.enqueueVersionInc(1);
//   const U64 stamp = config.enqueueVersion();  // done when status.completedVersion() >= stamp
//
// Nothing completes before a later turn of the event loop.
#pragma once

#include <deque>

#include "mox/Entity.h"
#include "schanaccel/SchanCmd.h"

namespace SchanAccel {

class CmdRingConfig : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onEnqueueVersion() {}
  };

  struct Batch {
    SchanCmds::Ptr cmds;
    /// The enqueue version as it stood before: the last that can complete without this batch.
    U64 versionBefore;
  };

  using Entity::Entity;

  /// Must be set before the first batch.
  MOX_FIELD(enabled, bool);
  /// Advancing it is what sets the ring going.
  MOX_ATTRIBUTE(enqueueVersion, EnqueueVersion, U64);
  void enqueueVersionInc(U64 amount) { enqueueVersionIs(enqueueVersion() + amount); }

  void doCmdBatchEnq(SchanCmds::Ptr batch) {
    MOX_ASSERT(enabled() && batch);
    waiting_.push_back({std::move(batch), enqueueVersion()});
  }

  /// The batches that aren't wholly in the ring yet, oldest first.
  const std::deque<Batch>& waiting() const { return waiting_; }
  void waitingDeq() { waiting_.pop_front(); }

 private:
  std::deque<Batch> waiting_;
};

class CmdRingStatus : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onCompletedVersion() {}
  };

  using Entity::Entity;

  /// Every batch up to this version has been executed. It changes at most once per turn.
  MOX_ATTRIBUTE(completedVersion, CompletedVersion, U64);
};

/// The configurations that a ring is to serve, each with the status that reports on it.
class CmdRingConfigStatusPairs : public Mox::Entity {
 public:
  struct Pair {
    Mox::Ptr<CmdRingConfig> config;
    Mox::Ptr<CmdRingStatus> status;
  };

  using Entity::Entity;

  void configEnq(Mox::Ptr<CmdRingConfig> config) { pairs_.push_back({std::move(config), nullptr}); }
  /// A configuration that wasn't enqueued is a range error.
  void statusIs(const Mox::Ptr<CmdRingConfig>& config, Mox::Ptr<CmdRingStatus> status);
  const std::vector<Pair>& pairs() const { return pairs_; }

 private:
  std::vector<Pair> pairs_;
};

inline Mox::Ptr<CmdRingConfigStatusPairs> cmdRingConfigStatusPairsFactory(Mox::String8 name) {
  return Mox::make<CmdRingConfigStatusPairs>(std::move(name));
}

}  // namespace SchanAccel
