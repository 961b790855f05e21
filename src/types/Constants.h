// The limits that depend on the chips. Every vector, shadow and record takes its size from here.
#pragma once

#include "kelp/Status.h"
#include "types/BitVector.h"
#include "types/Common.h"

namespace Hardware::KelpTopo {

class Constants : public Mox::Entity {
 public:
  static constexpr U32 frontPanelPortsPerArad = 32;
  static constexpr U32 frontPanelPortsPerJericho = 128;
  static constexpr U32 maxLags = 1152;
  static constexpr U32 vlansPerSystem = 4096;

  explicit Constants(Mox::Ptr<const Kelp::Status> kelpStatus)
      : kelpStatus_(std::move(kelpStatus)) {}

  MOX_CONSTANT(kelpStatus, Mox::Ptr<const Kelp::Status>);

  U32 frontPanelPortsPerFap() const {
    return mayHave(Kelp::FapType::jericho) ? frontPanelPortsPerJericho : frontPanelPortsPerArad;
  }
  U32 frontPanelPortsPerSystem() const {
    return frontPanelPortsPerFap() * kelpStatus_->maxFapsInSystem();
  }
  U32 lagPortsPerSystem() const { return std::min(frontPanelPortsPerSystem(), maxLags); }

  /// An empty vector of ports by system port id.
  Mox::Ptr<BitVector> newPortVector() const {
    return BitVector::BitVectorIs(frontPanelPortsPerSystem());
  }
  /// An empty vector of LAGs by map id.
  Mox::Ptr<BitVector> newLagVector() const { return BitVector::BitVectorIs(lagPortsPerSystem()); }

  bool allocateAradStpIngressTableShadow() const { return mayHave(Kelp::FapType::arad); }
  bool allocateJerichoStpIngressTableShadow() const { return mayHave(Kelp::FapType::jericho); }

 private:
  /// A fixed system has chips of one kind; any other may have both.
  bool mayHave(Kelp::FapType type) const {
    if (!kelpStatus_->fixedSystem()) return true;
    MOX_ASSERT(isGen2Plus(kelpStatus_->oldestFapInSystem()),
               R"(false && "We shouldn't reach here because KelpTopo " )"
               R"("only runs on Arad and Jericho based fixed systems.")");
    return kelpStatus_->oldestFapInSystem() == type;
  }
};

}  // namespace Hardware::KelpTopo
