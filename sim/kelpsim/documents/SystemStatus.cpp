/*
 * Maps the system status to and from JSON, and checks the merged state. Small shapes for FAPs,
 * ports and LAGs combine into one record, whose patches run in the order of its fields. An entry
 * of `fap` or `portMap` is spread over several collections, which its `get`, `set` and `remove`
 * functions keep in step. The checks belong after the patches, since they compare entries with one
 * another.
 */
#include "kelpsim/documents/SystemStatus.h"

#include <map>

#include "box/Database.h"
#include "kelpsim/documents/Scalars.h"

namespace Sim {
namespace {

using namespace Hardware::Kelp;
using Fabra::IntfId;

// Bounds both the ids, 0 to 63, and `maxFapsInSystem`, 1 to 64.
constexpr S64 mostFaps = 64;

Range fapIds() { return range("a FAP", 0, mostFaps - 1); }
Range systemPorts() { return range("a system port", 0, SystemPhyPortId::max().value()); }

FapId fapKey(std::string_view text) { return FapId(keyIn(text, fapIds())); }

SystemPhyPortId systemPortKey(std::string_view text) {
  return SystemPhyPortId(keyIn(text, systemPorts()));
}

// "2/5" is number 5 on FAP 2. Both halves are checked against their ranges before they are
// narrowed.
RecircPort recircKey(std::string_view text) {
  const size_t slash = text.find('/');
  if (slash == text.npos) throw Mox::Exception("expected FAP/number");
  const Range numbers =
      range("the number of a recirculation port", 0, std::numeric_limits<U16>::max());
  return {fapKey(text.substr(0, slash)), static_cast<U16>(keyIn(text.substr(slash + 1), numbers))};
}

Shape<FapType> fapType() {
  // `unknown` is no choice, so a document can't name it; `checkBox` refuses a status in which it
  // remains.
  return oneOf<FapType>({FapType::petra, FapType::arad, FapType::jericho});
}

/// An entry of `fap`, which stands for entries of three collections.
struct Fap {
  Mox::Name name;
  FapType type;
};

// `values` reads the present entry, patches it and writes it back, so a document that gives only
// the type keeps the name. It calls `get` for a new id too, before anything is stored under it.
Shape<Status> faps() {
  const auto get = [](const Status& status, FapId id) {
    return Fap{status.fapName(id), status.fapType(id)};
  };
  const auto set = [](Status& status, FapId id, const Fap& fap) {
    status.fapNameIs(id, fap.name);
    status.fapTypeIs(id, fap.type);
    // The revision follows from the type and is no field of the document, so it is written again
    // with the type.
    status.fapRevisionIs(id, revisionOf(fap.type));
  };
  const auto remove = [](Status& status, FapId id) {
    status.fapNameDel(id);
    status.fapTypeDel(id);
    status.fapRevisionDel(id);
  };
  const auto entry =
      record<Fap>({{"name", member(&Fap::name, text())}, {"type", member(&Fap::type, fapType())}});
  return values<Status>(fapKey, entry, SIM_METHOD(fapNameKeys), get, set, remove);
}

/// An entry of `portMap`, likewise.
struct Port {
  IntfId intfName;
  FapId fapId;
  FapPortId fapPortId;
};

// Keeps the two directions, port to name and name to port, in step. Say ports 1 and 2 are
// Ethernet1 and Ethernet2 and a document swaps them: port 1 drops Ethernet1 and takes Ethernet2;
// port 2 then finds Ethernet2 pointing to port 1, leaves that alone, and takes Ethernet1.
void namePort(Status& status, SystemPhyPortId port, IntfId name) {
  const IntfId former = status.intfName(port);
  if (name == former) return;
  // An earlier entry of the same document may already have taken the former name over.
  if (status.systemPhyPortId(former) == port) status.systemPhyPortIdDel(former);
  if (name) {
    status.intfNameIs(port, name);
    status.systemPhyPortIdIs(name, port);
  } else {
    status.intfNameDel(port);
  }
}

Shape<Status> portMap() {
  const auto get = [](const Status& status, SystemPhyPortId id) {
    return Port{status.intfName(id), status.portMap(id).fapId, status.portMap(id).fapPortId};
  };
  const auto set = [](Status& status, SystemPhyPortId id, const Port& port) {
    // Written even if the entry has only a name, because `portMapKeys` decides which ports are
    // listed.
    status.portMapIs(id, {port.fapId, port.fapPortId});
    namePort(status, id, port.intfName);
  };
  const auto remove = [](Status& status, SystemPhyPortId id) {
    status.portMapDel(id);
    // The empty name makes `namePort` delete the name in both directions, unless another port has
    // taken it over.
    namePort(status, id, IntfId());
  };
  const auto name = scalar<IntfId>([](const Json& json) { return ethernetPort(json.text()); },
                                   [](IntfId id, JsonWriter& out) { out.text(id.stringValue()); });
  // `noFapPortId` lies just outside the range: null resets to it, but a document can't give it as
  // a number.
  const auto fapPort = number<FapPortId>(range("a FAP port", 0, noFapPortId - 1), noFapPortId);
  const auto entry = record<Port>({
      {"intfName", member(&Port::intfName, omittedIf(IntfId(), name))},
      {"fapId", member(&Port::fapId, omittedIf(FapId(), number<FapId>(fapIds())))},
      {"fapPortId", member(&Port::fapPortId, omittedIf(noFapPortId, fapPort))},
  });
  return values<Status>(systemPortKey, entry, SIM_METHOD(portMapKeys), get, set, remove);
}

void require(bool condition, std::initializer_list<Mox::TextPiece> complaint) {
  if (!condition) throw Mox::Exception(Mox::join(complaint));
}

void checkBox(const Status& box) {
  const FapType oldest = box.oldestFapInSystem();
  require(box.maxFapsInSystem() > 0, {"maxFapsInSystem: is needed"});
  require(oldest != FapType::unknown, {"oldestFapInSystem: is needed"});
  require(!box.fixedSystem() || isGen2Plus(oldest),
          {"oldestFapInSystem: a fixed system is built on arad or jericho"});
  // The loop relies on the checks above: ids are held against `maxFapsInSystem`, and types against
  // `oldest`.
  for (const auto& [id, name] : box.fapNameIterator()) {
    const FapType type = box.fapType(id);
    require(id.value() < box.maxFapsInSystem(), {"fap: ", id, ": is beyond maxFapsInSystem"});
    require(!name.empty() && type != FapType::unknown, {"fap: ", id, ": needs a name and a type"});
    // A name leads back to a single FAP, so if two share one, at least one of them fails here.
    require(box.fapId(name) == id, {"fap: ", id, ": has the name of FAP ", box.fapId(name)});
    // A fixed box with arad as its oldest refuses a jericho FAP, while a box that isn't fixed may
    // mix them.
    require(!box.fixedSystem() || !isGen2Plus(type) || type == oldest,
            {"fap: ", id, ": a fixed ", oldest, " system has no ", type});
  }
}

void checkPortMap(const Status& status) {
  std::map<PortMap, SystemPhyPortId> byPlace;
  std::map<IntfId, SystemPhyPortId> byName;
  for (const auto& [port, place] : status.portMapIterator()) {
    // Ports without a complete place are passed over, as several may lack one without a clash.
    if (place.fapId.isNull() || place.fapPortId == noFapPortId) continue;
    // `emplace` keeps an entry that is already there. If ports 5 and 9 share a place and 5 comes
    // first, 9 gets 5 back and is refused.
    const SystemPhyPortId first = byPlace.emplace(place, port).first->second;
    require(first == port, {"portMap: ", port, ": FAP port ", place, " is also port ", first});
  }
  for (const auto& [port, name] : status.intfNameIterator()) {
    // `namePort` doesn't take a name away from its previous port, so two ports can be left with
    // the same one; this finds them.
    const SystemPhyPortId first = byName.emplace(name, port).first->second;
    require(first == port, {"portMap: ", port, ": ", name, " is also port ", first});
  }
  for (const auto& [recirc, port] : status.recircPortIterator()) {
    // An entry "2/5" that gives port 17 needs port 17 to be mapped to FAP 2.
    require(status.portMap(port).fapId == recirc.fapId(),
            {"recircPort: ", recirc, ": port ", port, " is not on FAP ", recirc.fapId()});
  }
}

}  // namespace

// The range for `maxFapsInSystem` starts at 1, but null resets it to 0, which `checkBox` then
// refuses.
std::vector<Field<Status>> boxFields() {
  return {
      SIM_ATTRIBUTE(Status, fixedSystem, flag()),
      SIM_ATTRIBUTE(Status, oldestFapInSystem, fapType()),
      SIM_ATTRIBUTE(Status, maxFapsInSystem, number<U16>(range("the number of FAPs", 1, mostFaps))),
      {"fap", faps()},
  };
}

Shape<Status> systemStatus() {
  const auto systemPort = number<SystemPhyPortId>(systemPorts());
  // The chips give 64, the null id, to a port that they list without a member id.
  const auto memberId = number<LagMemberId>(
      orNone(range("a LAG member id", 0, LagMemberId::max().value()), LagMemberId::null().value()));
  // The first `memberId` names the collection in `LagStatus`, the second is the shape above. Null
  // removes a member, whereas 64 keeps it listed without an id.
  const auto lag = record<LagStatus>({SIM_VALUES(LagStatus, memberId, ethernetPort, memberId)});

  std::vector<Field<Status>> fields = boxFields();
  // Order matters: `portMapValid` and the version take effect after the map, so the document's
  // ports are in place by then.
  fields.insert(fields.end(), {
                                  {"portMap", portMap()},
                                  SIM_VALUES(Status, recircPort, recircKey, systemPort),
                                  SIM_OBJECTS(Status, lagStatus, portChannel, lag),
                                  SIM_ATTRIBUTE(Status, portMapValid, flag()),
                                  SIM_ATTRIBUTE(Status, portMapVersionNumber, counter("a version")),
                              });
  return record(fields);
}

void checkSystemStatus(const Status& status) {
  checkBox(status);
  checkPortMap(status);
}

}  // namespace Sim
