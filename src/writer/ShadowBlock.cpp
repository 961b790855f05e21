/*
 * Builds the table shadows that a system needs and gives each one a place in persistent memory.
 * layOut first creates the shadows in hwShadow; a Placement then walks them, adds up offsets from
 * the end of the block header, and tells each shadow where its entries begin. The same Placement
 * yields the marks to stamp and, last, writes the descriptive fields. The order matters: offsets
 * depend on the full set of shadows, and the descriptive fields are written without any check of
 * their own.
 */
#include "writer/ShadowBlock.h"

#include <cstddef>

#include "types/RegionMarks.h"

namespace Hardware::KelpTopo {
namespace {

struct BlockHeader {
  static constexpr U32 maxTables = 6;

  U32 magic1;
  U32 totalBytes;
  U32 tables;
  /// Of each table's header, from this one.
  U32 tableOffset[maxTables];
};
// Three words and six offsets make 36 bytes, so the first table's header lies at base + 36.
// Another size here would move every table in an existing block.
static_assert(sizeof(BlockHeader) == 36);

struct TableHeader {
  U32 magic2;
  char tableName[32];
  U32 size;
  U32 reserved[2];
};
static_assert(sizeof(TableHeader) == 48);

/// Where each table goes, given the shadows in their order.
class Placement {
 public:
  // Also changes the shadows, as add() sets their offsets. The cast is unchecked, so hwShadow may
  // hold only tables derived from FrescoHwTableBase.
  Placement(U32 base, const SchanAccel::HwShadow& hwShadow) : base_(base) {
    MOX_ASSERT(hwShadow.tables() <= BlockHeader::maxTables, "hwShadow->tables() <= 6");
    for (const auto& table : hwShadow.tableIterator()) add(static_cast<FrescoHwTableBase&>(*table));
    MOX_TRACE(2, " hwShadow totalBytes size = ", totalBytes_);
  }

  RegionMarks marks() const {
    RegionMarks marks;
    marks.addHeader(base_, MAGIC1, "hwShadowHdr.magic1 == 0 || hwShadowHdr.magic1 == MAGIC1",
                    totalBytes_, offsetof(BlockHeader, totalBytes));
    for (const Table& table : tables_) {
      marks.addHeader(base_ + table.offset, MAGIC2, "thdr.magic2 == 0 || thdr.magic2 == MAGIC2",
                      table.size, offsetof(TableHeader, size));
      // The shadow's offset already lies past the table header, so the rounded size leads straight
      // to the trailer.
      marks.addTrailer(table.shadow->frescoOffset() + table.size);
    }
    return marks;
  }

  /// The count, the offsets and the names are there for people: nothing reads them back.
  void describe(FrescoLib::FrescoMemory& memory) const {
    const auto count = static_cast<U32>(tables_.size());
    memory.doWrite(base_ + offsetof(BlockHeader, tables), &count, sizeof count);
    U32 slot = base_ + offsetof(BlockHeader, tableOffset);
    for (const Table& table : tables_) {
      const Mox::String8& name = table.shadow->name();
      memory.doWrite(base_ + table.offset + offsetof(TableHeader, tableName), name.c_str(),
                     static_cast<U32>(name.size() + 1));
      memory.doWrite(slot, &table.offset, sizeof table.offset);
      slot += sizeof table.offset;
    }
  }

 private:
  MOX_TRACE_FACILITY("TopoSchan");

  struct Table {
    const FrescoHwTableBase* shadow;
    U32 offset;
    U32 size;
  };

  void add(FrescoHwTableBase& shadow) {
    constexpr U32 alignment = 8;
    // Rounds up to a multiple of 8: 13 bytes take 16, and 16 stay 16.
    const U32 size = (shadow.size() + alignment - 1) / alignment * alignment;
    MOX_TRACE(2, "Allocating ", size, " bytes of HwShadow for ", shadow.name());
    // Strictly less, because describe() also copies the terminating null: a name has at most 31
    // characters.
    MOX_ASSERT(shadow.name().size() < sizeof(TableHeader::tableName),
               "sizeof( thdr.tableName ) > table->name().chars()");
    tables_.push_back({&shadow, totalBytes_, size});
    // Entries follow the 48-byte table header, so those of the first table start at base + 36 + 48
    // = base + 84.
    shadow.frescoOffsetIs(base_ + totalBytes_ + sizeof(TableHeader));
    totalBytes_ += sizeof(TableHeader) + size + RegionMarks::trailerBytes;
  }

  const U32 base_;
  U32 totalBytes_ = sizeof(BlockHeader);
  std::vector<Table> tables_;
};

}  // namespace

ShadowBlock ShadowBlock::layOut(SchanAccel::HwShadow& hwShadow, const Constants& constants,
                                const Kelp::Status& kelpStatus, FrescoLib::FrescoMemory& memory,
                                U32 base) {
  const auto add = [&]<class Shadow>(const Factory<Shadow>& factory) {
    const Mox::Ptr<Shadow> shadow = factory(Shadow::tableName, &constants, &kelpStatus, &memory);
    hwShadow.tableIs(shadow);
    // The local reference ends here, so the returned pointer is good only while hwShadow keeps the
    // table.
    return shadow.get();
  };
  ShadowBlock block;
  block.ihpVlan = add(ihpVlanMembershipShadowFactory);
  block.egqVsi = add(egqVsiMembershipShadowFactory);
  block.epniTx = add(epniTxTableShadowFactory);
  // With both ingress shadows the block has six tables, which is all that maxTables allows.
  if (constants.allocateAradStpIngressTableShadow()) {
    block.ihpStp.push_back(add(aradIhpStpIngressTableShadowFactory));
  }
  if (constants.allocateJerichoStpIngressTableShadow()) {
    block.ihpStp.push_back(add(jerichoIhpStpIngressTableShadowFactory));
  }
  block.epniStp = add(epniStpTxTableShadowFactory);

  const Placement placement(base, hwShadow);
  placement.marks().stamp(memory);
  placement.describe(memory);
  return block;
}

}  // namespace Hardware::KelpTopo
