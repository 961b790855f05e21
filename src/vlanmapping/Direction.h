// The two directions of a translation. They work alike, on different attributes of an interface's
// translation status, and with the tag and the VLAN in opposite places.
#pragma once

#include "bridging/VlanXlate.h"
#include "types/Common.h"

namespace Hardware::KelpTopo {

MOX_ENUM(VlanMappingDirectionType, U8, ingress, egress, both);

/// A tag on the wire and the VLAN that it stands for.
struct Pairing {
  Bridging::VlanId tag;
  Bridging::VlanId vlan;

  auto operator<=>(const Pairing&) const = default;
};

struct Direction {
  using Status = Bridging::VlanXlateStatus;

  VlanMappingDirectionType type;
  /// As it stands in the names of operations.
  const char* title;
  const char* keyName;

  decltype(&Status::hwIngressVlanXlate) xlate;
  decltype(&Status::hwIngressVlanXlateHas) xlateHas;
  decltype(&Status::hwIngressVlanXlates) xlates;
  decltype(&Status::hwIngressVlanXlateIterator) xlateIterator;
  decltype(&Status::hwIngressVlanXlateIs) xlateIs;
  decltype(&Status::hwIngressVlanXlateDel) xlateDel;
  decltype(&Status::hwIngressNativeVlanXlate) native;
  decltype(&Status::hwIngressNativeVlanXlateIs) nativeIs;

  constexpr bool isIngress() const { return type == VlanMappingDirectionType::ingress; }

  /// What the translation of `key` into `value` pairs. A value of none is a range error.
  Pairing pairing(Bridging::VlanId key, Bridging::VlanIdOrNone value) const {
    const Bridging::VlanId result(value.value());
    return isIngress() ? Pairing{key, result} : Pairing{result, key};
  }
};

inline constexpr Direction ingressDirection{
    .type = VlanMappingDirectionType::ingress,
    .title = "Ingress",
    .keyName = "tag",
    .xlate = &Direction::Status::hwIngressVlanXlate,
    .xlateHas = &Direction::Status::hwIngressVlanXlateHas,
    .xlates = &Direction::Status::hwIngressVlanXlates,
    .xlateIterator = &Direction::Status::hwIngressVlanXlateIterator,
    .xlateIs = &Direction::Status::hwIngressVlanXlateIs,
    .xlateDel = &Direction::Status::hwIngressVlanXlateDel,
    .native = &Direction::Status::hwIngressNativeVlanXlate,
    .nativeIs = &Direction::Status::hwIngressNativeVlanXlateIs};

inline constexpr Direction egressDirection{
    .type = VlanMappingDirectionType::egress,
    .title = "Egress",
    .keyName = "Vlan",
    .xlate = &Direction::Status::hwEgressVlanXlate,
    .xlateHas = &Direction::Status::hwEgressVlanXlateHas,
    .xlates = &Direction::Status::hwEgressVlanXlates,
    .xlateIterator = &Direction::Status::hwEgressVlanXlateIterator,
    .xlateIs = &Direction::Status::hwEgressVlanXlateIs,
    .xlateDel = &Direction::Status::hwEgressVlanXlateDel,
    .native = &Direction::Status::hwEgressNativeVlanXlate,
    .nativeIs = &Direction::Status::hwEgressNativeVlanXlateIs};

/// The tag that a native mapping needs in the chips: none, unless it maps to another id.
inline Bridging::VlanIdOrNone nativeTag(const Bridging::VlanXlateMapping* mapping) {
  if (!mapping || mapping->mappedVlanId() == mapping->nativeVlanId()) return {};
  return mapping->mappedVlanId();
}

}  // namespace Hardware::KelpTopo
