// Holds every byte of the chips' five tables against the shadows and against the model.
#pragma once

#include "system/simulation/Model.h"
#include "system/simulation/Region.h"

namespace Simulation {

class ChipCheck {
 public:
  ChipCheck(const Sim::Chips& chips, const Region& region) : chips_(chips), region_(region) {}

  void check(U32 fap, const Model& model);
  /// No port is in an ingress or egress entry whose id's topology lists the port, or the
  /// port-channel that it is active in, as not forwarding; but where a translation or a
  /// subinterface puts it on terms of its own. This holds whatever the model wants.
  void checkBlocks(U32 fap, const Model& model) const;
  /// Whether the chip has the place in the VLAN's entry of an ingress or egress table, on either
  /// core.
  bool holds(Sim::Table table, VlanId vlan, Place place) const;

 private:
  class Image;

  Image members(U32 fap, Sim::Table table, const Model& model) const;
  Image tags(U32 fap, const Model& model) const;
  Image stpStates(U32 fap, Sim::Table table, const Model& model) const;

  const Sim::Chips& chips_;
  const Region& region_;
};

}  // namespace Simulation
