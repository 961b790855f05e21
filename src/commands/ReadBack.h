// Reads VLAN entries back from the table shadows, and tells whose their bits are.
//
// The shadows hold what the writer has sent, which the chips may not have executed yet. Nothing is
// read from the chips.
#pragma once

#include <map>

#include "hwtables/TableShadows.h"
#include "types/Constants.h"

namespace Hardware::KelpTopo {

/// One entry of one table, by FAP id.
using FapBitmaps = std::map<U8, Mox::Ptr<const BitVector>>;

/// A copy of the port map, turned round so that a bit leads to its port without a search.
class PortIndex : public Mox::PtrInterface {
 public:
  PortIndex(const Kelp::Status& status, U32 portsPerFap);

  /// The ports of the set bits, in ascending order. A bit on which no port sits is left out.
  std::vector<Kelp::SystemPhyPortId> ports(const FapBitmaps& bitmaps) const;
  /// The full name of one of those ports; empty if it has none.
  const Mox::String8& name(Kelp::SystemPhyPortId port) const { return names_[port.value()]; }

 private:
  const U32 portsPerFap_;
  std::vector<Kelp::SystemPhyPortId> portAt_;
  std::vector<Mox::String8> names_;
};

/// What one read has found. It is a copy: later changes don't reach it.
struct VlanPortList {
  /// The IHP membership of every FAP that was taken, even where that is empty.
  FapBitmaps fapPortBitmap;
  /// The EPNI tag and EGQ membership entries of those FAPs, where they aren't empty.
  FapBitmaps fapPortTagBitmap;
  FapBitmaps fapPortEgressBitmap;
  Mox::Ptr<const PortIndex> index;

  auto vlanPorts() const { return index->ports(fapPortBitmap); }
  auto vlanTagPorts() const { return index->ports(fapPortTagBitmap); }
  auto egressVlanPorts() const { return index->ports(fapPortEgressBitmap); }
};

/// Serves one command.
class ReadBack {
 public:
  ReadBack(const SchanAccel::HwShadow& hwShadow, const Kelp::Status& status,
           const Constants& constants);

  /// Takes the FAPs that have a member. Recirculation and mirror ports are tagged in every VLAN, so
  /// a FAP with nothing but tag bits is taken only with `all`.
  VlanPortList populateVlanPortList(U16 ihpVid, U16 tagVid, U16 egqVid, bool all) const;

 private:
  const IhpVlanMembershipShadow& ihp_;
  const EpniTxTableShadow& tag_;
  const EgqVsiMembershipShadow& egq_;
  const U16 faps_;
  const Mox::Ptr<const PortIndex> index_;
};

}  // namespace Hardware::KelpTopo
