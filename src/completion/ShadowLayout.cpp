/*
 * Works out where the marks around the persistent tables lie, and checks or writes them through
 * RegionMarks. Checking and stamping build their list with the same functions, so they can't
 * disagree about a position. The topology part and the LAG part are stamped separately, but check
 * covers both.
 */
#include "completion/ShadowLayout.h"

#include "types/RegionMarks.h"

namespace Hardware::KelpTopo {

namespace {

// Despite the name, the text gives the condition that a good mark meets: zero or the magic itself.
constexpr const char* notMagic1 =
    "kelpTopoShadowHdr.magic == 0 || kelpTopoShadowHdr.magic == MAGIC1";
constexpr const char* notMagic2 =
    "kelpTopoShadowHdr.magic == 0 || kelpTopoShadowHdr.magic == MAGIC2";

RegionMarks topoShadowMarks(const ShadowLayout& layout) {
  const U32 table = layout.sizes.kelpTopoShadowTableSize();
  const U32 trailer = layout.postShadowFrescoOffset() + table;
  // The part must end exactly at topoShadowSize, because the LAG header is placed there. If
  // headers took 8 bytes and a table 1000, a base of 0 would put the headers at 0 and 1008, and
  // the trailer at 2016.
  MOX_ASSERT(trailer + RegionMarks::trailerBytes - layout.base == layout.sizes.topoShadowSize(),
             "size == kelpTopoAgent()->topoShadowSize()");

  RegionMarks marks;
  marks.addHeader(layout.base, MAGIC1, notMagic1, table);
  marks.addHeader(layout.preShadowFrescoOffset() + table, MAGIC2, notMagic2, table);
  marks.addTrailer(trailer);
  return marks;
}

RegionMarks lagMapIdShadowMarks(const ShadowLayout& layout) {
  const U32 table = layout.sizes.lagMapIdShadowTableSize();
  const U32 trailer = layout.lagMapIdShadowFrescoOffset() + table;
  MOX_ASSERT(trailer + RegionMarks::trailerBytes - layout.base == layout.totalBytes(),
             "size == ( kelpTopoAgent()->topoShadowSize() + "
             "kelpTopoAgent()->lagMapIdShadowSize() )");

  RegionMarks marks;
  marks.addHeader(layout.base + layout.sizes.topoShadowSize(), MAGIC1, notMagic1, table);
  marks.addTrailer(trailer);
  return marks;
}

}  // namespace

void ShadowLayout::check(const FrescoLib::FrescoMemory& memory) const {
  topoShadowMarks(*this).check(memory);
  lagMapIdShadowMarks(*this).check(memory);
}

void ShadowLayout::stampTopoShadow(FrescoLib::FrescoMemory& memory) const {
  topoShadowMarks(*this).stamp(memory);
  MOX_TRACE(2, "topoShadow total bytes = ", sizes.topoShadowSize());
}

void ShadowLayout::stampLagMapIdShadow(FrescoLib::FrescoMemory& memory) const {
  lagMapIdShadowMarks(*this).stamp(memory);
  // The traced figure is the size of both parts together.
  MOX_TRACE(2, "lagMapIdShadow total bytes = ", totalBytes());
}

}  // namespace Hardware::KelpTopo
