#include "chips/Board.h"

#include <optional>

#include "chips/ChipFile.h"
#include "dmamem/DmaMem.h"

namespace Sim {
namespace {

/// Room to spare for what the agent keeps about one FAP. Bytes that it never writes take no disk.
constexpr U32 regionBytesPerFap = 1024 * 1024;

std::string chipsPath(const std::string& folder) { return folder + "/chips"; }

}  // namespace

/// The coprocessor. It owns the chips, because an agent may hold it for longer than the board does.
class Board::Device final : public SchanAccel::Device {
 public:
  Device(const std::string& path, const Hardware::Kelp::Status& box) : chips(path, box) {}

  /// How many more cmdlets it takes; none for no limit.
  std::optional<U64> allowance() const { return allowance_; }
  void allowanceIs(std::optional<U64> cmdlets) {
    allowance_ = cmdlets;
    acceptingIs(cmdlets != 0U);
  }

  Chips chips;

 private:
  void execute(const SchanAccel::SchanCmdletBuf& cmdlet) override {
    chips.execute(cmdlet);
    if (allowance_) allowanceIs(*allowance_ - 1);
  }

  std::optional<U64> allowance_;
};

Board::Board(const std::string& folder, const Hardware::Kelp::Status& box)
    : device_(Mox::make<Device>(chipsPath(folder), box)),
      frescoStatus_(newFrescoStatus(folder, box)),
      frescoAudit_(Mox::make<Fresco::Audit>("frescoAudit")),
      coprocessorStatus_(Mox::make<SchanAccel::CoprocessorStatus>("coprocessorStatus")) {
  DmaMem::folderIs(folder);

  SchanAccel::Coprocessor coprocessor;
  coprocessor.device = device_;
  for (const U32 fap : chips().faps()) {
    const Mox::String8 type = stringValue(box.fapType(Hardware::Kelp::FapId(fap)));
    coprocessor.fapmask.fapIdIs(SchanAccel::FapId(fap), true);
    coprocessor.fapsOfType[type].fapIdIs(SchanAccel::FapId(fap), true);
  }
  coprocessorStatus_->coprocessorIs("coprocessor0", coprocessor);
}

Board::~Board() = default;

void Board::checkChips(const std::string& folder, const Hardware::Kelp::Status& box) {
  ChipFile::check(chipsPath(folder), box);
}

Mox::Ptr<Fresco::Status> Board::newFrescoStatus(const std::string& folder,
                                                const Hardware::Kelp::Status& box) {
  auto status = Mox::make<Fresco::Status>("frescoStatus");
  status->folderIs(folder);
  status->regionSizeIs(regionBytesPerFap * box.maxFapsInSystem());
  status->readyIs(true);
  return status;
}

Chips& Board::chips() { return device_->chips; }
const Chips& Board::chips() const { return device_->chips; }

void Board::holdRing() { device_->allowanceIs(0); }
void Board::letThrough(U64 cmdlets) {
  device_->allowanceIs(device_->allowance().value_or(0) + cmdlets);
}
void Board::releaseRing() { device_->allowanceIs(std::nullopt); }
bool Board::ringEmpty() const { return !device_->workOutstanding(); }

}  // namespace Sim
