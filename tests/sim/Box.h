// A box with one slot of every kind, and cmdlets for its chips.
#pragma once

#include <cstring>

#include "chips/Board.h"
#include "support/Checks.h"

namespace SimTest {

using Hardware::Kelp::FapType;
using SchanAccel::CmdletHeader;
using SchanAccel::SchanCmdletBuf;
using Sim::Table;

// These numbers are the positions in the default slot list of boxOf and must change together with
// it.
inline constexpr U8 aradFap = 0;
inline constexpr U8 petraFap = 1;
inline constexpr U8 emptySlot = 2;
inline constexpr U8 jerichoFap = 3;

inline Mox::Ptr<Hardware::Kelp::Status> boxOf(const std::vector<FapType>& slots = {
                                                  FapType::arad, FapType::petra, FapType::unknown,
                                                  FapType::jericho}) {
  auto box = Mox::make<Hardware::Kelp::Status>();
  box->maxFapsInSystemIs(slots.size());
  for (U32 slot = 0; slot < slots.size(); ++slot) {
    // An empty slot gets no type or revision, yet it still counts towards the size set above, so
    // later slots keep their numbers.
    if (slots[slot] == FapType::unknown) continue;
    const Hardware::Kelp::FapId fap(slot);
    box->fapTypeIs(fap, slots[slot]);
    box->fapRevisionIs(fap, {Hardware::Kelp::MajorRevisionInstance(stringValue(slots[slot]))});
  }
  return box;
}

// The three words are copied to the start of the data, and what follows them stays zero.
inline SchanCmdletBuf cmdletOf(CmdletHeader header, U32 address, std::array<U32, 3> words) {
  SchanCmdletBuf cmdlet{.header = header.pack(), .address = address, .data = {}};
  std::memcpy(cmdlet.data.data(), words.data(), sizeof words);
  return cmdlet;
}

// Only the first data word is filled, so a test can set just bits 0 to 31 of an entry, however
// wide it is.
inline SchanCmdletBuf write(U8 fap, U8 block, U32 address, U8 entryBytes, U32 bits) {
  return cmdletOf({.opCode = 9, .dstBlk = block, .dataLen = entryBytes, .fap = fap}, address,
                  {bits});
}

// The data holds the source address, the size of an entry and the number of entries, in that
// order.
inline SchanCmdletBuf download(U8 fap, U8 block, U32 address, U32 from, U32 entryBytes, U32 count) {
  return cmdletOf({.opCode = 6, .dstBlk = block, .fap = fap}, address, {from, entryBytes, count});
}

}  // namespace SimTest
