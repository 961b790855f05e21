// The writer's own copy of what one client last asked for, VLAN by VLAN. It outlives the request,
// and takes part in every later merge of the VLAN, whichever client causes that.
#pragma once

#include "types/Xact.h"

namespace Hardware::KelpTopo {

/// The four system-wide vectors of a request.
struct RequestVectors {
  Mox::Ptr<BitVector> ingressPortVlanBV;
  Mox::Ptr<BitVector> egressPortVlanBV;
  Mox::Ptr<BitVector> portVlanTagBV;
  Mox::Ptr<BitVector> ingressExcludedPortVlanBV;
};

/// One port's bits of the four vectors.
struct RequestBits {
  bool ingress = false;
  bool egress = false;
  bool tagged = false;
  bool excluded = false;
};

class AppVlanBitVectors : public Mox::PtrInterface {
 public:
  explicit AppVlanBitVectors(AppId app) : app_(app) {}

  MOX_CONSTANT(app, AppId);

  void doStore(const XactConfig& request);
  /// Adds the client's bits to `merged`, which must have all four vectors.
  void doMergeInto(const RequestVectors& merged, Bridging::VlanId vlan) const;
  /// The same for one port's bits.
  void doMergeInto(RequestBits& merged, Bridging::VlanId vlan, SpId port) const;
  bool isTagged(Bridging::VlanId vlan, SpId port) const;

 private:
  /// A vector that the request lacked is null.
  Mox::Table<Bridging::VlanId, RequestVectors> vlans_;
};

}  // namespace Hardware::KelpTopo
