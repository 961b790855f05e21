// A shadow is the image, in the persistent region, of what one chip table was last told to hold on
// every FAP. It takes an entry when the write is built, before the ring executes it. It tells a
// restarted agent what the chips hold, and it is what a download makes them fetch.
//
// The entries lie FAP by FAP, without gaps, each as wide as on the chip. Only their first bits, one
// per port of a FAP, are ever written. A FAP or a key that the shadow lacks stops the process.
//
//   findShadow<EpniTxTableShadow>(hwShadow)->entryData(fap, vlan)
#pragma once

#include "fresco/FrescoMemory.h"
#include "hwtables/TableCmds.h"
#include "schanaccel/HwShadow.h"
#include "types/Constants.h"

namespace Hardware::KelpTopo {

/// In bits.
struct EntrySizes : Mox::ConstantsRecord<EntrySizes> {
  static constexpr U32 ihpVlanMembershipHwEntry = ihpVlanLayout.oneCore.fieldBits;
  static constexpr U32 egqVsiMembershipHwEntry = egqVsiLayout.oneCore.fieldBits;
  static constexpr U32 epniTxTableHwEntry = epniTxLayout.oneCore.fieldBits;
  static constexpr U32 aradIhpStpIngressTableHwEntry = ihpStpLayout.oneCore.fieldBits;
  static constexpr U32 jerichoIhpStpIngressTableHwEntry = ihpStpLayout.twoCore.fieldBits;
  static constexpr U32 epniStpTxTableHwEntry = epniStpLayout.oneCore.fieldBits;
  using ConstantsRecord::ConstantsRecord;
};

/// What sets one shadow apart.
struct ShadowFormat {
  /// Its name in the hardware shadow and in the region.
  const char* tableName;
  const CmdFormat& cmds;
  U32 entries;
  U32 entryBits;
  /// What traces and assertions call the shadow, the table that it writes, and an entry.
  const char* className;
  const char* writeLabel;
  const char* vectorName = "portmap";
  /// When given, it downloads to no other chips, and only when asked under that FAP type.
  Kelp::MajorRevision onlyRevision = Kelp::MajorRevision::unknown;
  std::string_view onlyFapType = {};
};

inline constexpr ShadowFormat ihpVlanFormat{.tableName = "vlanIhpTableShadow",
                                            .cmds = ihpVlanCmds,
                                            .entries = Constants::vlansPerSystem,
                                            .entryBits = EntrySizes::ihpVlanMembershipHwEntry,
                                            .className = "IhpVlanMembershipShadow",
                                            .writeLabel = "IhpVlanMembership"};
inline constexpr ShadowFormat egqVsiFormat{.tableName = "vlanEgqTableShadow",
                                           .cmds = egqVsiCmds,
                                           .entries = Constants::vlansPerSystem,
                                           .entryBits = EntrySizes::egqVsiMembershipHwEntry,
                                           .className = "EgqVsiMembershipShadow",
                                           .writeLabel = "EgqVsiMembership"};
inline constexpr ShadowFormat epniTxFormat{.tableName = "vlanTagTableShadow",
                                           .cmds = epniTxCmds,
                                           .entries = Constants::vlansPerSystem,
                                           .entryBits = EntrySizes::epniTxTableHwEntry,
                                           .className = "EpniTxTableShadow",
                                           .writeLabel = "EpniTxTable",
                                           .vectorName = "portmapTag"};
inline constexpr ShadowFormat aradIhpStpFormat{
    .tableName = "aradStpIngressTableShadow",
    .cmds = ihpStpCmds,
    .entries = Constants::frontPanelPortsPerArad,
    .entryBits = EntrySizes::aradIhpStpIngressTableHwEntry,
    .className = "AradIhpStpIngressTableShadow",
    .writeLabel = "IhpStpIngress table",
    .vectorName = "stpState",
    .onlyRevision = Kelp::MajorRevision::arad};
inline constexpr ShadowFormat jerichoIhpStpFormat{
    .tableName = "jerichoStpIngressTableShadow",
    .cmds = ihpStpCmds,
    .entries = Constants::frontPanelPortsPerJericho,
    .entryBits = EntrySizes::jerichoIhpStpIngressTableHwEntry,
    .className = "JerichoIhpStpIngressTableShadow",
    .writeLabel = "IhpStpIngress table",
    .vectorName = "stpState",
    .onlyRevision = Kelp::MajorRevision::jericho,
    .onlyFapType = "jericho"};
inline constexpr ShadowFormat epniStpFormat{.tableName = "stpEgressTableShadow",
                                            .cmds = epniStpCmds,
                                            .entries = 1,
                                            .entryBits = EntrySizes::epniStpTxTableHwEntry,
                                            .className = "EpniStpTxTableShadow",
                                            .writeLabel = "EpniStpTx table"};

class FrescoHwTableBase : public SchanAccel::HwTableBase {
 public:
  using FapId = SchanAccel::FapId;

  FrescoHwTableBase(const ShadowFormat& format, Mox::String8 name, const Constants* constants,
                    Mox::Ptr<const Kelp::Status> kelpStatus,
                    Mox::Ptr<FrescoLib::FrescoMemory> frescoMemory);

  /// Where the entries begin in the region.
  MOX_FIELD(frescoOffset, U32);
  U32 size() const final { return kelpStatus_->maxFapsInSystem() * bytesPerFap(); }
  U32 numEntries() const { return format_.entries; }
  /// The bits of an entry that carry data, and those that it takes up.
  MOX_CONSTANT(swEntrySizeBits, U32);
  U32 hwEntrySizeBits() const { return format_.entryBits; }
  U32 swEntrySizeBytes() const { return swEntrySizeBits() / 8; }
  U32 hwEntrySizeBytes() const { return hwEntrySizeBits() / 8; }
  /// From `frescoOffset`.
  U32 entryOffset(FapId fap, U32 key) const;

  /// An entry's data bytes, in place.
  std::span<const U8> entryBytes(FapId fap, U32 key) const {
    return frescoMemory_->view(frescoOffset() + entryOffset(fap, key), swEntrySizeBytes());
  }
  /// A copy of them.
  Mox::Ptr<BitVector> entryData(FapId fap, U32 key = 0) const;
  /// Whether the entry equals that FAP's slice of a system-wide vector.
  bool holdsSliceOf(const BitVector& ports, FapId fap, U32 key) const;
  /// Returns the entry as it was, and stores `vector` in its place unless `verify` is set.
  Mox::Ptr<BitVector> checkAndUpdate(FapId fap, U32 key, const BitVector& vector, bool verify);

  /// For the first FAP of the command's mask. A command of another table stops the process.
  void processWriteCmd(const Mox::Ptr<SchanAccel::SchanCmd>& cmd) final;
  SchanAccel::SchanCmds::Ptr download(const Mox::String8& fapType,
                                      const SchanAccel::Fapmask& downloadFapmask) const final;
  /// Whether its downloads go to the FAP's chip: a table of one kind of chip goes to no other.
  bool downloadsTo(FapId fap) const;

 private:
  MOX_TRACE_FACILITY("TopoCmdRing");

  U32 bytesPerFap() const { return numEntries() * hwEntrySizeBytes(); }
  bool isVlanTable() const { return numEntries() == Constants::vlansPerSystem; }
  bool hasOneEntry() const { return numEntries() == 1; }
  Mox::Ptr<BitVector> load(FapId fap, U32 key) const;
  void store(FapId fap, U32 key, const BitVector& vector);
  Mox::String8 placeText(FapId fap, const Mox::String8& key, U32 offset) const;

  const ShadowFormat& format_;
  const Mox::Ptr<const Kelp::Status> kelpStatus_;
  const Mox::Ptr<FrescoLib::FrescoMemory> frescoMemory_;
};

template <const ShadowFormat& format>
struct TableShadow final : FrescoHwTableBase {
  static constexpr const char* tableName = format.tableName;

  TableShadow(Mox::String8 name, const Constants* constants,
              Mox::Ptr<const Kelp::Status> kelpStatus,
              Mox::Ptr<FrescoLib::FrescoMemory> frescoMemory)
      : FrescoHwTableBase(format, std::move(name), constants, std::move(kelpStatus),
                          std::move(frescoMemory)) {}
};

using IhpVlanMembershipShadow = TableShadow<ihpVlanFormat>;
using EgqVsiMembershipShadow = TableShadow<egqVsiFormat>;
using EpniTxTableShadow = TableShadow<epniTxFormat>;
using AradIhpStpIngressTableShadow = TableShadow<aradIhpStpFormat>;
using JerichoIhpStpIngressTableShadow = TableShadow<jerichoIhpStpFormat>;
using EpniStpTxTableShadow = TableShadow<epniStpFormat>;

inline constexpr Factory<IhpVlanMembershipShadow> ihpVlanMembershipShadowFactory;
inline constexpr Factory<EgqVsiMembershipShadow> egqVsiMembershipShadowFactory;
inline constexpr Factory<EpniTxTableShadow> epniTxTableShadowFactory;
inline constexpr Factory<AradIhpStpIngressTableShadow> aradIhpStpIngressTableShadowFactory;
inline constexpr Factory<JerichoIhpStpIngressTableShadow> jerichoIhpStpIngressTableShadowFactory;
inline constexpr Factory<EpniStpTxTableShadow> epniStpTxTableShadowFactory;

/// The shadow of that class. A fixed system has only the IHP STP shadow of its own chips: the other
/// is null.
template <class Shadow>
Shadow* findShadow(const SchanAccel::HwShadow& hwShadow) {
  return dynamic_cast<Shadow*>(hwShadow.table(Shadow::tableName));
}

}  // namespace Hardware::KelpTopo
