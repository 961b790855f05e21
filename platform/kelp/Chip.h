// The chips of the family and the numbers of their ports. What a chip is has three numberings,
// which overlap and mean different things, so each is a type of its own.
#pragma once

#include "mox/Enum.h"
#include "mox/Table.h"
#include "mox/Value.h"

namespace Hardware {

/// What the table layouts go by.
MOX_ENUM(ChipType, U8, unknown = 0, petra = 2, arad = 3, aradPlus = 4, jericho = 5);

namespace Kelp {

/// What the system status calls a chip.
MOX_ENUM(FapType, U32, unknown = 0, petra = 1, arad = 3, jericho = 4);

constexpr bool isGen2Plus(FapType type) {
  return type == FapType::arad || type == FapType::jericho;
}

/// What a chip reports of itself.
MOX_ENUM(MajorRevision, U8, unknown = 0, petra = 1, arad = 2, jericho = 3);

struct FapRevision {
  MajorRevision majorRev = MajorRevision::unknown;
  U8 minorRev = 0;

  constexpr ChipType chipType() const {
    switch (majorRev) {
      case MajorRevision::petra: return ChipType::petra;
      case MajorRevision::arad: return minorRev == 0 ? ChipType::arad : ChipType::aradPlus;
      case MajorRevision::jericho: return ChipType::jericho;
      default: return ChipType::unknown;
    }
  }
  bool operator==(const FapRevision&) const = default;
};

struct FapId : Mox::NullableId<FapId, U16, 2048> {
  static constexpr const char* rangeError =
      "FapId::value < FapId::min or > FapId::null not allowed";
  using NullableId::NullableId;
};

/// A port's number on its FAP.
using FapPortId = U32;
inline constexpr FapPortId noFapPortId = 256;

/// The platform's number for a port of the system: the key of the port map.
struct SystemPhyPortId : Mox::NullableId<SystemPhyPortId, U16, 4096> {
  static constexpr const char* rangeError =
      "SystemPhyPortId::value < SystemPhyPortId::min or > SystemPhyPortId::null not allowed";
  using NullableId::NullableId;
};

/// Where a port is.
struct PortMap {
  FapId fapId;
  FapPortId fapPortId = noFapPortId;

  Mox::String8 stringValue() const { return Mox::join({fapId, "/", fapPortId}); }
  auto operator<=>(const PortMap&) const = default;
};

/// One of the ports through which a FAP sends frames back to itself.
class RecircPort {
 public:
  RecircPort() = default;
  RecircPort(FapId fapId, U16 number) : fapId_(fapId), number_(number) {}

  FapId fapId() const { return fapId_; }
  U16 number() const { return number_; }

  Mox::String8 stringValue() const { return Mox::join({fapId_, "/", number_}); }
  U32 hash() const { return Mox::scatter(U32{fapId_.value()} << 16 | number_); }
  auto operator<=>(const RecircPort&) const = default;

 private:
  FapId fapId_;
  U16 number_ = 0;
};

}  // namespace Kelp
}  // namespace Hardware
