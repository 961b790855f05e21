// Where the state database keeps what the agent both mounts and looks up.
#pragma once

namespace Hardware::KelpTopo::Path {

// The constants down to vlanFapConfig are complete paths. The mount table and MountedState both
// use them unchanged, so an edit here moves the mount and its look-up together.
inline constexpr auto topologyConfig = "bridging/topology/config";
inline constexpr auto topologyInstStatus = "bridging/topology/inst/KelpTopo";
inline constexpr auto hostFlushRequest = "hardware/kelp/mact/hostFlushRequest";
inline constexpr auto hostFlushReport = "hardware/kelp/mact/hostFlushReport";
inline constexpr auto fapInterrupts = "hardware/kelp/interrupt/fap";
inline constexpr auto ethLagIntfStatus = "interface/status/eth/lag";
inline constexpr auto ethIntfStatus = "interface/status/eth/intf";
inline constexpr auto bridgingConfig = "bridging/config";
inline constexpr auto lagInputConfig = "lag/input/config/cli";
inline constexpr auto vCableStatus = "hardware/kelp/vcable/vtStatus";
inline constexpr auto subIntfConfig = "interface/config/subintf";
inline constexpr auto subIntfStatus = "interface/status/subintf";
inline constexpr auto vlanMappingStatus = "hardware/kelp/vlanmapping/status";
inline constexpr auto vlanXlateStatus = "bridging/vlanxlate/status";
inline constexpr auto vlanFapConfig = "hardware/kelp/topo/vlanFapConfig";

// These come before the cell's path...
inline constexpr auto frescoStatus = "fresco/status/";
// The closing slash is needed because the cell's path is appended directly: with a cell path of
// cell/1 this becomes fresco/audit/cell/1.
inline constexpr auto frescoAudit = "fresco/audit/";

// ...and these after it.
inline constexpr auto coprocessorStatus = "/hardware/schanAccel/coprocessor/bcmaccel";
// Here the slash leads instead, as the cell's path comes first and brings none at its end: cell/1
// gives cell/1/agent/commandRequest/config/KelpTopo.
inline constexpr auto commandRequestConfig = "/agent/commandRequest/config/KelpTopo";
inline constexpr auto commandRequestStatus = "/agent/commandRequest/status/KelpTopo";

}  // namespace Hardware::KelpTopo::Path
