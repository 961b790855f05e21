// The hardware of one simulated switch: persistent memory, a coprocessor, and the chips behind it.
//
// The region and the chips' tables are files in the board's folder, so a later board on the same
// folder finds them as they were. Agents may come and go, one at a time, while a board lives; what
// is in the ring is lost when its agent goes.
#pragma once

#include "chips/Chips.h"
#include "fresco/Status.h"
#include "schanaccel/Coprocessor.h"

namespace Sim {

class Board {
 public:
  /// The folder must exist. Raises a `Mox::Exception` if it can't be written, and an
  /// `UnfitChipFile` if its chips are those of another box or are cut short.
  Board(const std::string& folder, const Hardware::Kelp::Status& box);
  ~Board();

  /// Raises as the constructor would for the chips' file, but makes no file and writes nothing.
  static void checkChips(const std::string& folder, const Hardware::Kelp::Status& box);
  /// The persistent memory that a board on that folder offers, ready; it touches no file.
  static Mox::Ptr<Fresco::Status> newFrescoStatus(const std::string& folder,
                                                  const Hardware::Kelp::Status& box);

  // The entities for the state database. The memory is ready and the coprocessor valid.
  const Mox::Ptr<Fresco::Status>& frescoStatus() const { return frescoStatus_; }
  const Mox::Ptr<Fresco::Audit>& frescoAudit() const { return frescoAudit_; }
  const Mox::Ptr<SchanAccel::CoprocessorStatus>& coprocessorStatus() const {
    return coprocessorStatus_;
  }

  Chips& chips();
  const Chips& chips() const;

  /// From now on no cmdlet is executed, whichever agent sends it. A held ring keeps no clock due.
  void holdRing();
  /// Holds the ring after that many more cmdlets, which are executed on the coming turns.
  void letThrough(U64 cmdlets);
  void releaseRing();
  /// Nothing that was enqueued is outstanding.
  bool ringEmpty() const;

 private:
  class Device;

  const Mox::Ptr<Device> device_;
  const Mox::Ptr<Fresco::Status> frescoStatus_;
  const Mox::Ptr<Fresco::Audit> frescoAudit_;
  const Mox::Ptr<SchanAccel::CoprocessorStatus> coprocessorStatus_;
};

}  // namespace Sim
