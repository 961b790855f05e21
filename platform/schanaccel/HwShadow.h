// Shadows: images of chip tables, from which the tables can be loaded whole.
#pragma once

#include "mox/Entity.h"
#include "schanaccel/SchanCmd.h"

namespace SchanAccel {

/// The shadow of one table, on all FAPs.
class HwTableBase : public Mox::PtrInterface {
 public:
  explicit HwTableBase(Mox::String8 name) : name_(std::move(name)) {}

  const Mox::String8& name() const { return name_; }

  /// In bytes.
  virtual U32 size() const = 0;
  /// Stores the entry that a write command of this table carries.
  virtual void processWriteCmd(const Mox::Ptr<SchanCmd>& cmd) = 0;
  /// The commands that make the FAPs of the mask, which are of that type, fetch the table.
  virtual SchanCmds::Ptr download(const Mox::String8& fapType,
                                  const Fapmask& downloadFapmask) const = 0;

  // A table that can't be checked or audited leaves these alone.
  virtual void doSanityCheck() {}
  virtual Mox::Ptr<SchanCmdBatches> readCmdsForAudit(FapId, const Mox::String8& /*fapType*/) {
    return nullptr;
  }
  virtual SchanCmds::Ptr doAudit(FapId, const Mox::String8& /*fapType*/,
                                 const Mox::Ptr<SchanCmdBatches>& /*reads*/) {
    return nullptr;
  }

 private:
  const Mox::String8 name_;
};

/// Table shadows by name. They are walked in the order in which they were added.
class HwShadow : public Mox::Entity {
 public:
  using Entity::Entity;

  /// A second table of the same name is a name-in-use error.
  void tableIs(Mox::Ptr<HwTableBase> added);
  /// Null when there is none of that name.
  HwTableBase* table(std::string_view name) const;
  U32 tables() const { return static_cast<U32>(tables_.size()); }
  const std::vector<Mox::Ptr<HwTableBase>>& tableIterator() const { return tables_; }

 private:
  std::vector<Mox::Ptr<HwTableBase>> tables_;
};

}  // namespace SchanAccel
