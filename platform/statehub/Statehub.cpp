/*
 * Resolves the paths of a mount group against the database and hands the mounter a new entity
 * manager with the results. Mounts are collected by `doMount`, `doClose` binds the clock, and the
 * clock's turn runs `complete`, which tries them in order. A bound clock is what marks the group
 * as closed, so every `doMount` must come before `doClose`.
 */
#include "statehub/Statehub.h"

#include "bridging/Topology.h"
#include "kelp/VlanFapConfig.h"
#include "mox/Log.h"
#include "mox/Operations.h"

namespace Statehub {
namespace {

/// The types that a mount may ask to have created.
const Mox::TypeRegistration creatableTypes[] = {
    Mox::TypeRegistration::of<Bridging::Topology::Inst::Status>(),
    Mox::TypeRegistration::of<Hardware::KelpTopo::VlanFapConfigDir>(),
};

Mox::LogHandle mountFailedEvent({
    .name = "STATEHUB_MOUNT_FAILED",
    .severity = Mox::Severity::error,
    .format = "%s has no entity of type %s.",
    .explanation = "An agent asked for state that the database doesn't hold.",
    .action = "Check that the agent and the platform belong to the same release.",
});

}  // namespace

class MountGroup::MoxClock final : public Mox::Reactor<const Mox::Clock, MountGroup> {
  using Reactor::Reactor;
  void onTime() override { owner().complete(); }
};

MountGroup::MountGroup(EntityManager* entityManager, Mounter* mounter)
    : entityManager_(entityManager), mounter_(mounter) {}

void MountGroup::doMount(Mount mount) {
  MOX_ASSERT(!clock(), "the mount group is open");
  std::erase(mount.path, '*');
  mounts_.push_back(std::move(mount));
}

void MountGroup::doClose() { clockIs(Mox::activityManager().clock()); }

void MountGroup::complete() {
  const auto mounted = Mox::make<EntityManager>();
  MountStatus status = mountSuccess_;
  for (const Mount& mount : mounts_) {
    Mox::Entity* const entity = tryMount(mount);
    mounted->entityIs(mount.path, entity);
    // One failure settles the status of the whole group, but the loop goes on, so that each
    // failing mount is logged.
    if (!entity) status = mountFailed_;
  }
  mounter_->doMountsComplete(status, mounted);
}

Mox::Entity* MountGroup::tryMount(const Mount& mount) {
  // Creation comes before the lookup, so a new entity passes the same type check as an old one. An
  // existing entity of another type is not replaced, even with 'c'.
  if (!entityManager_->entityHas(mount.path) && mount.mode.find('c') != mount.mode.npos) {
    entityManager_->entityIs(mount.path, Mox::newInstance(mount.typeName, mount.path));
  }
  Mox::Entity* const entity = entityManager_->entity(mount.path);
  // Compares the dynamic type by name, so an entity of a derived class doesn't match.
  if (entity && Mox::typeName(typeid(*entity)) == mount.typeName) return entity;
  mountFailedEvent.log(mount.path, mount.typeName);
  return nullptr;
}

}  // namespace Statehub
