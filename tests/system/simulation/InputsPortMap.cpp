// The steps about the port map. Ethernet n is system port n, and two more have no name.
#include "system/simulation/Inputs.h"

namespace Simulation {

using namespace Hardware::Kelp;

namespace {

constexpr U32 namelessPorts = 2;

}  // namespace

SystemPhyPortId Inputs::anySystemPort() {
  return SystemPhyPortId(random_.between(1, scene_.ports.size() + namelessPorts));
}

void Inputs::changePortMap() {
  for (U32 n = random_.between(1, 3); n > 0; --n) {
    const SystemPhyPortId port = anySystemPort();
    random_.oneIn(5) ? placePort(port, std::nullopt) : movePort(port);
  }
  // Otherwise the change waits for a later version, or for a restart.
  if (!random_.oneIn(8)) raiseVersion();
}

void Inputs::movePort(SystemPhyPortId port) {
  // Rarely where the agent must leave it alone: on a FAP that it doesn't program, on one that the
  // box hasn't, or behind a FAP's last port.
  U32 fap = random_.below(scene_.slots.size() + 1);
  while ((fap == scene_.slots.size() || !isGen2Plus(scene_.slots[fap])) && !random_.oneIn(4)) {
    fap = random_.below(scene_.slots.size());
  }
  const U32 last = scene_.portsPerFap - 1;
  U32 fapPort = random_.pick({0U, 1U, 2U, 31U, last, random_.oneIn(3) ? last + 1 : 1U});
  if (scene_.crowded) fapPort = random_.below(scene_.ports.size() * 2);
  moveTo(port, {.fapId = FapId(fap), .fapPortId = fapPort});
}

/// Changes places with the port that is there, if any.
void Inputs::moveTo(SystemPhyPortId port, Hardware::Kelp::PortMap place) {
  const auto& status = db_.kelpStatus;
  const auto from = status.portMapHas(port) ? std::optional(status.portMap(port)) : std::nullopt;
  for (const SystemPhyPortId other : status.portMapKeys()) {
    if (other != port && status.portMap(other) == place) placePort(other, from);
  }
  placePort(port, place);
}

/// A port-channel whose ports the agent doesn't program is still in its VLANs, under its LAG map
/// id, and is flushed by name as it leaves them.
void Inputs::takeLagOffChips() {
  const IntfId lag = random_.pick(scene_.lags);
  std::vector<U32> members;
  for (U32 n = 1; n <= scene_.ports.size(); ++n) {
    const Lag::EthPhyIntfLagConfig* const entry = db_.lagConfig.phyIntf(scene_.ports[n - 1]);
    if (entry && entry->lagId() == lag) members.push_back(n);
  }
  if (members.empty()) {
    members.push_back(random_.between(1, scene_.ports.size()));
    const IntfId port = scene_.ports[members.front() - 1];
    journal_.note(port, " is configured into ", lag);
    lagStatusDue_.insert(port);
    db_.lagConfig.phyIntfIs(port)->lagIs(Mox::make<Interface::EthLagIntfConfig>(lag));
  }
  std::vector<U32> faps;
  for (U32 fap = 0; fap < scene_.slots.size(); ++fap) {
    if (!isGen2Plus(scene_.slots[fap])) faps.push_back(fap);
  }
  for (const U32 member : members) {
    const SystemPhyPortId port(member);
    if (!faps.empty() && !random_.oneIn(3)) {
      moveTo(port, {.fapId = FapId(random_.pick(faps)), .fapPortId = random_.below(4)});
    } else if (random_.oneIn(2)) {
      placePort(port, std::nullopt);
    } else {
      moveTo(port, {.fapId = FapId(0), .fapPortId = scene_.portsPerFap});
    }
  }
  if (!random_.oneIn(8)) raiseVersion();
}

void Inputs::placePort(SystemPhyPortId port, std::optional<Hardware::Kelp::PortMap> place) {
  auto& status = db_.kelpStatus;
  const IntfId name =
      port.value() <= scene_.ports.size() ? scene_.ports[port.value() - 1] : IntfId();
  journal_.note("system port ", port, place ? " goes to " + place->stringValue() : " is unmapped");
  if (place) {
    status.portMapIs(port, *place);
    if (name) status.intfNameIs(port, name);
    if (name) status.systemPhyPortIdIs(name, port);
  } else {
    status.portMapDel(port);
    status.intfNameDel(port);
    status.systemPhyPortIdDel(name);
  }

  // A recirculation port belongs to its FAP.
  for (const RecircPort& recirc : status.recircPortKeys()) {
    if (status.recircPort(recirc) != port || (place && place->fapId == recirc.fapId())) continue;
    journal_.note("delete recirculation port ", recirc);
    status.recircPortDel(recirc);
  }
}

void Inputs::changeRecircPort() {
  auto& status = db_.kelpStatus;
  const SystemPhyPortId port = anySystemPort();
  // Often onto the place of a port that leaves it in the same version, which may have blocked it.
  const SystemPhyPortId leaving = anySystemPort();
  if (leaving != port && status.portMapHas(leaving) && !random_.oneIn(3)) {
    const Hardware::Kelp::PortMap place = status.portMap(leaving);
    movePort(leaving);
    moveTo(port, place);
  }
  if (!status.portMapHas(port)) movePort(port);
  const RecircPort recirc(status.portMap(port).fapId, random_.below(2));
  if (status.recircPortHas(recirc) && !random_.oneIn(3)) {
    journal_.note("delete recirculation port ", recirc);
    status.recircPortDel(recirc);
  } else {
    journal_.note("recirculation port ", recirc, " is system port ", port);
    status.recircPortIs(recirc, port);
  }
  raiseVersion();
}

void Inputs::changePortMapValidity() {
  if (!db_.kelpStatus.portMapValid()) return validatePortMap();
  journal_.note("the port map is invalid");
  db_.kelpStatus.portMapValidIs(false);
  if (random_.oneIn(2)) changePortMap();
}

void Inputs::validatePortMap() {
  journal_.note("the port map is valid");
  db_.kelpStatus.portMapValidIs(true);
}

void Inputs::numberPortMapAfresh() {
  journal_.note("port map version 0");
  db_.kelpStatus.portMapVersionNumberIs(0);
}

void Inputs::raiseVersion() {
  const U32 version = db_.kelpStatus.portMapVersionNumber() + 1;
  journal_.note("port map version ", version);
  db_.kelpStatus.portMapVersionNumberIs(version);
}

}  // namespace Simulation
