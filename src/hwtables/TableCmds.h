// The commands that change a chip table. A write carries one entry; a download makes the chip fetch
// a run of entries from memory. A command never changes, and may fill any number of cmdlets.
#pragma once

#include "hwtables/ChipTable.h"
#include "kelp/KelpSchanCmdlet.h"
#include "types/BitVector.h"

namespace Hardware::KelpTopo {

/// What sets one table's commands apart.
struct CmdFormat {
  const TableLayout& layout;
  /// What traces and assertions call the commands, the table, and the key of a write.
  const char* name;
  const char* tableName;
  const char* keyName;
  U32 writeWords;
  /// How much of its vector a write carries, at most.
  U32 vectorBits;
};

inline constexpr CmdFormat ihpVlanCmds{
    ihpVlanLayout, "IhpVlanMembership", "portMshipTbl", "vlan", 6, 128};
inline constexpr CmdFormat egqVsiCmds{egqVsiLayout, "EgqVsiMembership", "vsiMship", "vlan", 10,
                                      128};
inline constexpr CmdFormat epniTxCmds{epniTxLayout, "EpniTxTable", "txTagTbl", "vlan", 10, 128};
inline constexpr CmdFormat ihpStpCmds{
    ihpStpLayout, "IhpStpIngressTable", "stpTbl", "portId", 6, 32};
inline constexpr CmdFormat epniStpCmds{
    epniStpLayout, "EpniStpTxTable", "epniStp", "topoId", 10, 128};

/// What writes and downloads share: a table, and the entry at which they begin.
class TopoTableCmd : public Kelp::KelpSchanCmdlet {
 public:
  using Status = Mox::Ptr<const Kelp::Status>;

  TopoTableCmd(const CmdFormat& format, SchanAccel::Fapmask fapmaskIn, Status kelpStatus, U32 key)
      : KelpSchanCmdlet(fapmaskIn, std::move(kelpStatus)), format_(format), key_(key) {}

  const CmdFormat& format() const { return format_; }
  U32 key() const { return key_; }
  /// The bytes of an entry's field; 0 for an unknown chip.
  U8 dataLen(ChipType chipType) const;

 protected:
  MOX_TRACE_FACILITY("TopoCmdRing");

  /// Clears the cmdlet and gives it the entry's address. Returns the destination block.
  U8 beginCmdlet(SchanAccel::SchanCmdletBuf* buf, ChipType chipType, U8 coreId, const char* kind,
                 const char* keyName) const;

 private:
  const CmdFormat& format_;
  const U32 key_;
};

class TopoWriteCmd : public TopoTableCmd {
 public:
  /// One FAP's slice of a port vector, or a port's STP states: 32 bits, or at least 128.
  using Vector = Mox::Ptr<const BitVector>;

  TopoWriteCmd(const CmdFormat& format, SchanAccel::Fapmask fapmaskIn, Status kelpStatus, U32 key,
               Vector vector)
      : TopoTableCmd(format, fapmaskIn, std::move(kelpStatus), key), vector_(std::move(vector)) {}

  static constexpr U8 opCode() { return 9; }
  const BitVector& vector() const { return *vector_; }
  U32 dwc_write() const final { return format().writeWords; }
  void fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, ChipType chipType, U8 coreId) const final;

 private:
  const Vector vector_;
};

class TopoDownloadCmd : public TopoTableCmd {
 public:
  /// `count` entries from entry `offset` on, whose bytes lie at the bus address `dmaAddr`.
  TopoDownloadCmd(const CmdFormat& format, SchanAccel::Fapmask fapmaskIn, Status kelpStatus,
                  U32 offset, U32 dmaAddr, U32 count)
      : TopoTableCmd(format, fapmaskIn, std::move(kelpStatus), offset),
        dmaAddr_(dmaAddr),
        count_(count) {}

  static constexpr U8 opCode() { return 6; }
  U32 offset() const { return key(); }
  MOX_CONSTANT(dmaAddr, U32);
  MOX_CONSTANT(count, U32);
  U32 dwc_write() const final { return 5; }
  void fillSchanCmdlet(SchanAccel::SchanCmdletBuf* buf, ChipType chipType, U8 coreId) const final;
};

/// The batch of one VLAN, or of VLAN 0 when its tag writes concern any.
class TopoSchanCmds : public SchanAccel::SchanCmds {
 public:
  explicit TopoSchanCmds(U16 vlan) : vlan_(vlan) {}

  MOX_CONSTANT(vlan, U16);
};

/// The batch of one port's STP state.
class TopoStpSchanCmds : public SchanAccel::SchanCmds {
 public:
  explicit TopoStpSchanCmds(U32 spId) : spId_(spId) {}

  MOX_CONSTANT(spId, U32);
};

// The rest only gives each table's commands their names.

template <const CmdFormat& table>
struct VlanWriteCmd : TopoWriteCmd {
  VlanWriteCmd(SchanAccel::Fapmask fapmaskIn, Status kelpStatus, U16 vlan, Vector ports)
      : TopoWriteCmd(table, fapmaskIn, std::move(kelpStatus), vlan, std::move(ports)) {}

  U16 vlan() const { return static_cast<U16>(key()); }
};

template <const CmdFormat& table, bool keyedByPort>
struct StpWriteCmd : TopoWriteCmd {
  StpWriteCmd(SchanAccel::Fapmask fapmaskIn, Status kelpStatus, U32 portId, U32 topoId, Vector bits)
      : TopoWriteCmd(table, fapmaskIn, std::move(kelpStatus), keyedByPort ? portId : topoId,
                     std::move(bits)),
        portId_(portId),
        topoId_(topoId) {}

  MOX_CONSTANT(portId, U32);
  MOX_CONSTANT(topoId, U32);
};

struct IhpVlanMembershipWriteCmd final : VlanWriteCmd<ihpVlanCmds> {
  using VlanWriteCmd::VlanWriteCmd;
  const BitVector& portmap() const { return vector(); }
};

struct EgqVsiMembershipWriteCmd final : VlanWriteCmd<egqVsiCmds> {
  using VlanWriteCmd::VlanWriteCmd;
  const BitVector& portmap() const { return vector(); }
};

struct EpniTxTableWriteCmd final : VlanWriteCmd<epniTxCmds> {
  using VlanWriteCmd::VlanWriteCmd;
  const BitVector& portmapTag() const { return vector(); }
};

struct IhpStpIngressTableWriteCmd final : StpWriteCmd<ihpStpCmds, /*keyedByPort=*/true> {
  using StpWriteCmd::StpWriteCmd;
  const BitVector& stpState() const { return vector(); }
};

struct EpniStpTxTableWriteCmd final : StpWriteCmd<epniStpCmds, /*keyedByPort=*/false> {
  using StpWriteCmd::StpWriteCmd;
  const BitVector& portmap() const { return vector(); }
};

template <const CmdFormat& table>
struct DownloadCmd final : TopoDownloadCmd {
  DownloadCmd(SchanAccel::Fapmask fapmaskIn, Status kelpStatus, U32 offset, U32 dmaAddr, U32 count)
      : TopoDownloadCmd(table, fapmaskIn, std::move(kelpStatus), offset, dmaAddr, count) {}
};

using IhpVlanMembershipDownloadCmd = DownloadCmd<ihpVlanCmds>;
using EgqVsiMembershipDownloadCmd = DownloadCmd<egqVsiCmds>;
using EpniTxTableDownloadCmd = DownloadCmd<epniTxCmds>;
using IhpStpIngressTableDownloadCmd = DownloadCmd<ihpStpCmds>;
using EpniStpTxTableDownloadCmd = DownloadCmd<epniStpCmds>;

/// A function that takes the arguments of `T`'s constructor and returns a new `T`.
template <class T>
struct Factory {
  template <class... Args>
  Mox::Ptr<T> operator()(Args&&... args) const {
    return Mox::make<T>(std::forward<Args>(args)...);
  }
};

inline constexpr Factory<IhpVlanMembershipWriteCmd> ihpVlanMembershipWriteCmdFactory;
inline constexpr Factory<EgqVsiMembershipWriteCmd> egqVsiMembershipWriteCmdFactory;
inline constexpr Factory<EpniTxTableWriteCmd> epniTxTableWriteCmdFactory;
inline constexpr Factory<IhpStpIngressTableWriteCmd> ihpStpIngressTableWriteCmdFactory;
inline constexpr Factory<EpniStpTxTableWriteCmd> epniStpTxTableWriteCmdFactory;
inline constexpr Factory<IhpVlanMembershipDownloadCmd> ihpVlanMembershipDownloadCmdFactory;
inline constexpr Factory<EgqVsiMembershipDownloadCmd> egqVsiMembershipDownloadCmdFactory;
inline constexpr Factory<EpniTxTableDownloadCmd> epniTxTableDownloadCmdFactory;
inline constexpr Factory<IhpStpIngressTableDownloadCmd> ihpStpIngressTableDownloadCmdFactory;
inline constexpr Factory<EpniStpTxTableDownloadCmd> epniStpTxTableDownloadCmdFactory;
inline constexpr Factory<TopoSchanCmds> topoSchanCmdsFactory;
inline constexpr Factory<TopoStpSchanCmds> topoStpSchanCmdsFactory;

}  // namespace Hardware::KelpTopo
