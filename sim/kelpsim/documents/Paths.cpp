/*
 * Describes how the entities of the switch look in a document. Small shapes for names, numbers and
 * flags are combined from the inside out into one shape for each entity, and `path` ties that
 * shape to the entity's name in the database. The resulting table is built once, on the first call
 * of `paths`, and both the lookup by name and the reading of documents go through it. Its order
 * matters, because documents are read in that order.
 */
#include "kelpsim/documents/Paths.h"

#include "kelpsim/documents/Scalars.h"
#include "kelpsim/documents/SystemStatus.h"

namespace Sim {
namespace {

using namespace Bridging;
using namespace Hardware::KelpMact;
using namespace Interface;
using Hardware::Kelp::VcableVlanTrans;
using Hardware::KelpTopo::VlanFapConfigDir;
using Kelp::Interrupts::KelpInterruptStatus;
using Topology::PortState;

/// The shape of an entity that has just one field.
template <class E>
Shape<E> only(const Field<E>& field) {
  return record<E>({field});
}

Shape<VlanIdOrNone> vlanIfAny() { return omittedIf(VlanIdOrNone(), vlanOrNone()); }

Shape<PortState> portState() {
  return oneOf<PortState>(
      {PortState::disabled, PortState::discarding, PortState::learning, PortState::forwarding});
}

Shape<Config> bridgingConfig() {
  const auto vlan = only(SIM_VALUES(VlanConfig, intf, anyIntf, flag()));
  const auto switchIntf = only(SIM_ATTRIBUTE(SwitchIntfConfig, vlan, vlanIfAny()));
  return record<Config>({
      SIM_OBJECTS(Config, vlanConfig, vlanKey, vlan),
      SIM_OBJECTS(Config, switchIntfConfig, anyIntf, switchIntf),
  });
}

Shape<Topology::Config> topologyConfig() {
  const auto port = record<Topology::TopoPortConfig>({
      SIM_ATTRIBUTE(Topology::TopoPortConfig, state, portState()),
      SIM_ATTRIBUTE(Topology::TopoPortConfig, fdbFlush, counter("a flush count")),
  });
  const auto topology = only(SIM_OBJECTS(Topology::TopoConfig, topoPortConfig, anyIntf, port));
  // A VLAN refers to its topology by name, so the map doesn't spell out the topology a second
  // time.
  const auto topologyName = reference<Topology::TopoConfig>(anyName, SIM_METHOD(name));
  return record<Topology::Config>({
      SIM_OBJECTS(Topology::Config, topoConfig, anyName, topology),
      SIM_VALUES(Topology::Config, vidToTopoMap, vlanKey, topologyName),
  });
}

Shape<Topology::Inst::Status> topologyStatus() {
  using namespace Topology::Inst;
  // The shape has nothing in it that forbids reading. It is the `published` mark in the table that
  // makes the document reader refuse this path.
  const auto port = only(SIM_ATTRIBUTE(Topology::TopoPortStatus, state, portState()));
  const auto topology = only(SIM_OBJECTS(TopoStatus, topoPortStatus, anyIntf, port));
  return only(SIM_OBJECTS(Status, topoStatus, anyName, topology));
}

Shape<Lag::Input::Config> lagConfig() {
  const auto lagName = reference<EthLagIntfConfig>(portChannel, SIM_METHOD(intfId));
  const auto port = only(SIM_ATTRIBUTE(Lag::EthPhyIntfLagConfig, lag, lagName));
  return only(SIM_OBJECTS(Lag::Input::Config, phyIntf, ethernetPort, port));
}

Shape<EthIntfStatusDir> ethIntfStatus() {
  // Written as a number, with the enumerator `reserved` as the upper bound.
  const auto model = number<ForwardingModel>(
      range("a forwarding model", 0, static_cast<S64>(ForwardingModel::reserved)));
  const auto intf = record<EthIntfStatus>({
      SIM_ATTRIBUTE(EthIntfStatus, forwardingModel, model),
      SIM_VALUES(EthIntfStatus, forwardingModelInputs, anyName, flag()),
  });
  return only(SIM_OBJECTS(EthIntfStatusDir, intfStatus, anyIntf, intf));
}

Shape<EthLagIntfStatusDir> ethLagIntfStatus() {
  const auto lag = only(SIM_VALUES(EthLagIntfStatus, member, ethernetPort, flag()));
  return only(SIM_OBJECTS(EthLagIntfStatusDir, intfStatus, portChannel, lag));
}

Shape<VcableVlanTrans> vcableStatus() {
  // A document gives just the VLAN id for each port. The entry in the entity also holds the port,
  // which `set` fills in from the key, so that the two can't disagree.
  const auto get = [](const VcableVlanTrans& cables, Fabra::IntfId port) {
    return cables.defaultEve(port).id;
  };
  const auto set = [](VcableVlanTrans& cables, Fabra::IntfId port, U16 muxVlan) {
    cables.defaultEveIs(port, {.id = muxVlan, .intfId = port});
  };
  return only<VcableVlanTrans>(
      {"defaultEve",
       values<VcableVlanTrans>(anyIntf, number<U16>(vlans()), SIM_METHOD(defaultEveKeys), get, set,
                               SIM_METHOD(defaultEveDel))});
}

Shape<VlanXlateStatusDir> vlanXlateStatus() {
  // Ingress and egress share this shape for their native VLAN, and the whole of it serves two
  // paths, one an input and one published.
  const auto native = child(record<VlanXlateMapping>({
      SIM_ATTRIBUTE(VlanXlateMapping, nativeVlanId, vlanOrNone()),
      SIM_ATTRIBUTE(VlanXlateMapping, mappedVlanId, vlanOrNone()),
  }));
  // An ingress entry has to name a VLAN, while an egress entry may also hold none.
  const auto vlan = number<VlanIdOrNone>(vlans());
  const auto intf = record<VlanXlateStatus>({
      SIM_VALUES(VlanXlateStatus, hwIngressVlanXlate, vlanKey, vlan),
      SIM_VALUES(VlanXlateStatus, hwEgressVlanXlate, vlanKey, vlanOrNone()),
      SIM_ATTRIBUTE(VlanXlateStatus, hwIngressNativeVlanXlate, native),
      SIM_ATTRIBUTE(VlanXlateStatus, hwEgressNativeVlanXlate, native),
  });
  return only(SIM_OBJECTS(VlanXlateStatusDir, vlanXlateStatus, anyIntf, intf));
}

Shape<SubIntfConfigDir> subIntfConfig() {
  const auto intf = only(SIM_ATTRIBUTE(SubIntfConfig, vlanTag, vlanIfAny()));
  return only(SIM_OBJECTS(SubIntfConfigDir, intfConfig, subIntf, intf));
}

Shape<SubIntfStatusDir> subIntfStatus() {
  const auto intf = only(SIM_ATTRIBUTE(SubIntfStatus, state, counter("a state")));
  return only(SIM_OBJECTS(SubIntfStatusDir, intfStatus, subIntf, intf));
}

U32 interruptKey(std::string_view text) {
  // The range ends at the largest U32, so the cast loses nothing.
  return static_cast<U32>(
      keyIn(text, range("an interrupt id", 0, std::numeric_limits<U32>::max())));
}

/// The entity has one collection, keyed by device and interrupt; a document has two levels.
Shape<KelpInterruptStatus> interruptStatus() {
  using Counts = std::map<U32, U32>;
  using Devices = std::map<Mox::Name, Counts>;
  // Regroups the flat collection: a count of 2 under device A and id 3 becomes devices[A][3] = 2.
  const auto get = [](const KelpInterruptStatus& status) {
    Devices devices;
    for (const auto& [key, count] : status.interruptIterator()) devices[key.device][key.id] = count;
    return devices;
  };
  // Makes the collection equal to `devices`, by deleting what isn't there and then writing the
  // rest. If the entity holds (A, 1), (A, 2) and (B, 1), and `devices` is just A with 2 at count
  // 5, then (A, 1) and (B, 1) go and (A, 2) becomes 5.
  const auto set = [](KelpInterruptStatus& status, Devices& devices) {
    for (const auto& key : status.interruptKeys()) {
      // Looking up a device that is absent adds it with no counts, which is why `devices` isn't
      // const. The loop below then finds nothing to write for it.
      if (!devices[key.device].contains(key.id)) status.interruptDel(key);
    }
    for (const auto& [device, counts] : devices) {
      for (const auto& [id, count] : counts) status.interruptIs({device, id}, count);
    }
  };
  const auto devices = plainMap(anyName, plainMap(interruptKey, counter("a count")));
  return only<KelpInterruptStatus>(
      {"interrupt", attribute<KelpInterruptStatus>(devices, get, set)});
}

Shape<VlanFapConfigDir> vlanFapConfig() {
  const auto print = [](const SchanAccel::Fapmask& mask, JsonWriter& out) {
    out.openList(Layout::line);
    for (const SchanAccel::FapId fap : mask) out.integer(fap.value());
    out.close();
  };
  // There is no function to read a mask, so this shape may serve published paths only; the
  // document reader refuses those before it gets to their shape.
  const Shape<SchanAccel::Fapmask> faps{nullptr, print};
  return only(SIM_VALUES(VlanFapConfigDir, vlanFapMask, vlanKey, faps));
}

// Prints a directory of flushes as a list of records, one on each line. Requests and reports name
// their methods differently, so the caller passes in how to get the keys and an entry. Like the
// mask above, this can't be read.
template <class Dir, class Walk, class Get>
Shape<Dir> flushRecords(const char* name, Walk keys, Get get) {
  const auto print = [=](const Dir& dir, JsonWriter& out) {
    out.openList(Layout::block);
    // Sorted, so that the output doesn't depend on the order in which the directory keeps its
    // keys.
    for (const HostFlushKey& key : sorted<HostFlushKey>(keys(dir))) {
      out.openObject(Layout::line);
      out.key("vlan").integer(key.vlan.value());
      out.key("intf").text(key.intf.stringValue());
      out.key("time").fraction(get(dir, key).time);
      out.close();
    }
    out.close();
  };
  return only<Dir>({name, {nullptr, print, Layout::block}});
}

constexpr bool input = true;
constexpr bool published = false;

// Wraps the shape of an entity in one that works on the whole database. `name` is kept as a
// pointer, both here and in the patches, so it must be a literal or live as long as they do.
template <class E>
Path path(const char* name, bool isInput, const Shape<E>& shape) {
  const auto read = [name, shape](const Json& json) -> Patch<Database> {
    // The JSON is read here and now, so its errors come up before anything is applied. The entity
    // is looked up only when the patch runs, which lets one patch work on the rehearsal copy first
    // and on the real database later.
    return [name, patch = shape.read(json)](Database& database) {
      patch(*database.entities->getEntity<E>(name));
    };
  };
  const auto print = [name, shape](const Database& database, JsonWriter& out) {
    shape.print(*database.entities->getEntity<E>(name), out);
  };
  return {{name, {read, print, shape.layout}}, isInput};
}

}  // namespace

const std::vector<Path>& paths() {
  // The system status has to stay ahead of the LAG configuration, so that the box is described by
  // the time the latter is rehearsed. Callers keep references to the elements, which hold because
  // the table is never changed.
  static const std::vector<Path> all{
      path(systemStatusPath, input, systemStatus()),
      path("bridging/config", input, bridgingConfig()),
      path("bridging/topology/config", input, topologyConfig()),
      path(lagConfigPath, input, lagConfig()),
      path("interface/status/eth/intf", input, ethIntfStatus()),
      path("interface/status/eth/lag", input, ethLagIntfStatus()),
      path("hardware/kelp/vcable/vtStatus", input, vcableStatus()),
      path("hardware/kelp/vlanmapping/status", input, vlanXlateStatus()),
      path("interface/config/subintf", input, subIntfConfig()),
      path("interface/status/subintf", input, subIntfStatus()),
      path("hardware/kelp/interrupt/fap", input, interruptStatus()),
      path("bridging/topology/inst/KelpTopo", published, topologyStatus()),
      path("hardware/kelp/topo/vlanFapConfig", published, vlanFapConfig()),
      path("bridging/vlanxlate/status", published, vlanXlateStatus()),
      path("hardware/kelp/mact/hostFlushRequest", published,
           flushRecords<HostFlushRequestDir>("flushRequest", SIM_METHOD(flushRequestKeys),
                                             SIM_METHOD(flushRequest))),
      path("hardware/kelp/mact/hostFlushReport", published,
           flushRecords<HostFlushReportDir>("flushReport", SIM_METHOD(flushReportKeys),
                                            SIM_METHOD(flushReport))),
  };
  return all;
}

namespace {

/// Those of the paths that lie below `name`, if there are any, else all of them.
std::string pathsUnder(std::string_view name, bool inputs) {
  // "bridging" and "bridging//" both become "bridging/". The slash at the end keeps
  // "bridging/topo" from matching "bridging/topology/config". An empty name becomes "/", which no
  // path starts with, so all are listed.
  std::string prefix(name.substr(0, name.find_last_not_of('/') + 1));
  prefix += '/';
  std::vector<std::string> all;
  std::vector<std::string> under;
  for (const Path& path : paths()) {
    // Where input is wanted, a published path would be a useless suggestion.
    if (inputs && !path.input) continue;
    all.push_back(path.name);
    if (path.name.starts_with(prefix)) under.push_back(path.name);
  }
  std::vector<std::string>& named = under.empty() ? all : under;
  std::sort(named.begin(), named.end());
  std::string list;
  for (size_t i = 0; i < named.size(); ++i) {
    // Gives "a", "a and b" or "a, b and c".
    list += (i == 0 ? "" : i + 1 == named.size() ? " and " : ", ") + named[i];
  }
  if (under.empty()) return "there are " + list;
  return (under.size() == 1 ? "under it is " : "under it are ") + list;
}

}  // namespace

// Raises an error with suggestions if there is no such path: "interface/config" gives
// "interface/config: no such path; under it is interface/config/subintf". `input` only narrows the
// suggestions. A published path is still returned, and the caller has to look at its `input`
// field.
const Path& pathNamed(std::string_view name, bool input) {
  // The lambda returns a pointer because `within` returns by value, and a reference would become a
  // copy of the path.
  return *within(name, [&] {
    for (const Path& path : paths()) {
      if (path.name == name) return &path;
    }
    throw Mox::Exception("no such path; " + pathsUnder(name, input));
  });
}

}  // namespace Sim
