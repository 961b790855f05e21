// Commands and batches of them. Neither may change once the batch is enqueued: a command is turned
// into cmdlets only when the ring has room for it.
#pragma once

#include <vector>

#include "mox/PtrInterface.h"
#include "schanaccel/Cmdlet.h"
#include "schanaccel/Fapmask.h"

namespace SchanAccel {

class SchanAccelCmdRing;

class SchanCmd : public Mox::PtrInterface {
 public:
  static constexpr U32 maxCmdletsPerFap = 2;

  /// The FAPs that the command is for.
  virtual Fapmask fapmask() const = 0;
  /// The words that follow a cmdlet's header on the channel. They must fit the cmdlet.
  virtual U32 dwc_write() const = 0;
  /// Pushes the cmdlets for one FAP of the mask.
  virtual void fillCmdlets(FapId fap, SchanAccelCmdRing& ring) const = 0;
};

class SchanCmdBase : public SchanCmd {
 public:
  /// Writes the first four bytes of `buf`.
  static void fillCmdletHeader(SchanCmdletBuf* buf, U8 opCode, U8 srcBlk, U8 dstBlk, U8 dataLen) {
    buf->header = CmdletHeader{opCode, srcBlk, dstBlk, dataLen}.pack();
  }
};

/// Commands that are executed in order, and complete together.
class SchanCmds : public Mox::PtrInterface {
 public:
  using Ptr = Mox::Ptr<SchanCmds>;

  void cmdEnq(Mox::Ptr<SchanCmd> cmd) { cmds_.push_back(std::move(cmd)); }
  U32 cmds() const { return static_cast<U32>(cmds_.size()); }
  SchanCmd* cmd(U32 index) const { return cmds_.at(index).get(); }
  const std::vector<Mox::Ptr<SchanCmd>>& cmdIterator() const { return cmds_; }

 private:
  std::vector<Mox::Ptr<SchanCmd>> cmds_;
};

inline SchanCmds::Ptr schanCmdsFactory() { return Mox::make<SchanCmds>(); }

/// The read commands of an audit, which only tables that can be audited have.
class SchanCmdBatches : public Mox::PtrInterface {
 public:
  std::vector<SchanCmds::Ptr> batches;
};

}  // namespace SchanAccel
