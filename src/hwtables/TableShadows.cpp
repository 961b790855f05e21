#include "hwtables/TableShadows.h"

namespace Hardware::KelpTopo {
namespace {

constexpr U32 mostEntriesPerDownload = 2048;

}  // namespace

FrescoHwTableBase::FrescoHwTableBase(const ShadowFormat& format, Mox::String8 name,
                                     const Constants* constants,
                                     Mox::Ptr<const Kelp::Status> kelpStatus,
                                     Mox::Ptr<FrescoLib::FrescoMemory> frescoMemory)
    : HwTableBase(std::move(name)),
      swEntrySizeBits_(constants->frontPanelPortsPerFap()),
      format_(format),
      kelpStatus_(std::move(kelpStatus)),
      frescoMemory_(std::move(frescoMemory)) {
  MOX_TRACE(8, "void Hardware::KelpTopo::", format_.className, "::handleInitialized()");
}

U32 FrescoHwTableBase::entryOffset(FapId fap, U32 key) const {
  MOX_ASSERT(key < numEntries(), Mox::join({format_.cmds.keyName, " < numEntries()"}));
  MOX_ASSERT(fap.value() < kelpStatus_->maxFapsInSystem());
  return fap.value() * bytesPerFap() + key * hwEntrySizeBytes();
}

Mox::Ptr<BitVector> FrescoHwTableBase::entryData(FapId fap, U32 key) const {
  Mox::Ptr<BitVector> entry = load(fap, key);
  MOX_TRACE(9, "  Reading ", name(),
            placeText(fap, hasOneEntry() ? "" : Mox::join({", ", key}), entryOffset(fap, key)),
            ", ", format_.vectorName, " = ", *entry);
  return entry;
}

bool FrescoHwTableBase::holdsSliceOf(const BitVector& ports, FapId fap, U32 key) const {
  const std::span<const U8> entry = entryBytes(fap, key);
  MOX_ASSERT((fap.value() + 1U) * swEntrySizeBits() <= ports.size());
  return std::ranges::equal(entry,
                            ports.bitData().subspan(fap.value() * entry.size(), entry.size()));
}

Mox::Ptr<BitVector> FrescoHwTableBase::checkAndUpdate(FapId fap, U32 key, const BitVector& vector,
                                                      bool verify) {
  MOX_ASSERT(vector.size() == swEntrySizeBits(),
             Mox::join({format_.vectorName, "->size() == swEntrySizeBits()"}));
  Mox::Ptr<BitVector> previous = load(fap, key);
  if (!verify && !previous->equals(vector)) store(fap, key, vector);
  return previous;
}

void FrescoHwTableBase::processWriteCmd(const Mox::Ptr<SchanAccel::SchanCmd>& cmd) {
  const auto* const write = dynamic_cast<const TopoWriteCmd*>(cmd.get());
  MOX_ASSERT(write && &write->format() == &format_.cmds);
  const FapId fap = *write->fapmask().begin();
  const U32 key = hasOneEntry() ? 0 : write->key();
  MOX_TRACE(7, "  Writing ", format_.writeLabel, " shadow",
            placeText(fap, Mox::join({", ", write->key()}), entryOffset(fap, key)),
            isVlanTable() ? Mox::join({", ", format_.vectorName, " = ", write->vector()}) : "");
  store(fap, key, write->vector());
}

Mox::Ptr<BitVector> FrescoHwTableBase::load(FapId fap, U32 key) const {
  Mox::Ptr<BitVector> entry = BitVector::BitVectorIs(swEntrySizeBits());
  const std::span<const U8> bytes = entryBytes(fap, key);
  std::memcpy(entry->bitData().data(), bytes.data(), bytes.size());
  return entry;
}

void FrescoHwTableBase::store(FapId fap, U32 key, const BitVector& vector) {
  MOX_ASSERT(vector.size() <= hwEntrySizeBits());
  frescoMemory_->doWrite(frescoOffset() + entryOffset(fap, key), vector.bitData().data(),
                         vector.size() / 8);
}

SchanAccel::SchanCmds::Ptr FrescoHwTableBase::download(
    const Mox::String8& fapType, const SchanAccel::Fapmask& downloadFapmask) const {
  MOX_TRACE(8, format_.className, "::download fapType: ", fapType, ", downloadFapmask: 0x",
            Mox::hex(downloadFapmask.bits()));
  SchanAccel::SchanCmds::Ptr batch = SchanAccel::schanCmdsFactory();
  if (!format_.onlyFapType.empty() && fapType != format_.onlyFapType) return batch;

  const U32 tableAddress = frescoMemory_->busAddress() + frescoOffset();
  for (const FapId fap : downloadFapmask) {
    if (!downloadsTo(fap)) continue;
    for (U32 first = 0; first < numEntries(); first += mostEntriesPerDownload) {
      batch->cmdEnq(
          Mox::make<TopoDownloadCmd>(format_.cmds, SchanAccel::Fapmask(fap), kelpStatus_, first,
                                     tableAddress + entryOffset(fap, first),
                                     std::min(mostEntriesPerDownload, numEntries() - first)));
    }
  }
  return batch;
}

bool FrescoHwTableBase::downloadsTo(FapId fap) const {
  const Kelp::FapRevision revision = kelpStatus_->fapRevision(Kelp::FapId(fap.value()));
  if (revision.chipType() == ChipType::unknown) {
    MOX_TRACE(0, "fapMajorRev: ", static_cast<U32>(revision.majorRev),
              ", fapMinorRev: ", revision.minorRev);
    MOX_FAIL(R"(false && "Unexpected chipType")");
  }
  return format_.onlyRevision == Kelp::MajorRevision::unknown ||
         format_.onlyRevision == revision.majorRev;
}

Mox::String8 FrescoHwTableBase::placeText(FapId fap, const Mox::String8& key, U32 offset) const {
  return Mox::join({isVlanTable() ? " for fap vlan (" : " for fap (", fap, key, ") at offset 0x",
                    Mox::hex(frescoOffset() + offset)});
}

}  // namespace Hardware::KelpTopo
