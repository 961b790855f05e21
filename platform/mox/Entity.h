// A counted object with a name and, while another entity owns it, a parent.
#pragma once

#include "mox/Attributes.h"

namespace Mox {

class Entity : public PtrInterface {
 public:
  explicit Entity(Name name = {}) : name_(std::move(name)) {}

  const Name& name() const { return name_; }
  Entity* parent() const { return parent_; }
  /// The id of the parent's attribute that holds this entity.
  U16 parentAttrId() const { return parentAttrId_; }

  MOX_ARGUMENTS(name());

 private:
  void moxOwnerIs(PtrInterface* owner, U16 attributeId) final {
    parent_ = dynamic_cast<Entity*>(owner);
    parentAttrId_ = parent_ ? attributeId : 0;
  }

  const Name name_;
  Entity* parent_ = nullptr;
  U16 parentAttrId_ = 0;
};

/// A directory of entities of any type.
class Dir : public Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onEntity(const Name&) {}
  };

  using Entity::Entity;

  MOX_OBJECTS(entity, Entity, Name, Mox::Entity);
};

}  // namespace Mox
