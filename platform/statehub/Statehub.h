// The state database: typed entities by path, which agents mount. It outlives any agent.
#pragma once

#include <vector>

#include "mox/EventLoop.h"
#include "mox/Mox.h"

namespace Statehub {

MOX_ENUM(MountStatus, U8, mountFailed_ = 3, mountSuccess_ = 4);
using enum MountStatus;

struct Mount {
  /// A '*' in it is ignored.
  Mox::String8 path;
  Mox::Name typeName;
  /// With 'c' among its letters, a missing entity is created; no other letter has a meaning here.
  Mox::String8 mode;
};

class EntityManager;

class Mounter {
 public:
  /// `entityManager` has the mounted entities and no others, and keeps them whatever becomes of
  /// their paths in the database.
  virtual void doMountsComplete(MountStatus mountStatus,
                                const Mox::Ptr<EntityManager>& entityManager) = 0;

 protected:
  ~Mounter() = default;
};

/// Mounts that complete together, on a turn after the group is closed. They fail, each with a log
/// event, where a path has no entity or one of another type. The mounter holds its group, so a
/// mounter that goes before the completion never hears of it.
class MountGroup : public Mox::PtrInterface {
  class MoxClock;

 public:
  MountGroup(EntityManager* entityManager, Mounter* mounter);

  void doMount(Mount mount);
  void doClose();

  MOX_REACTOR(clock, MoxClock, const Mox::Clock);

 private:
  void complete();
  Mox::Entity* tryMount(const Mount& mount);

  const Mox::Ptr<EntityManager> entityManager_;
  Mounter* const mounter_;
  std::vector<Mount> mounts_;
};

class EntityManager : public Mox::PtrInterface {
 public:
  MOX_VALUES(entity, Entity, Mox::String8, Mox::Ptr<Mox::Entity>);

  /// Null when the path has no entity, or one of another type.
  template <class T>
  T* getEntity(const Mox::String8& path) const {
    return dynamic_cast<T*>(entity(path));
  }

  Mox::Ptr<MountGroup> getMountGroup(Mounter* mounter) {
    return Mox::make<MountGroup>(this, mounter);
  }
};

}  // namespace Statehub
