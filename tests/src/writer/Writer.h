// A writer on a simulated board, with the test in the place of its three clients.
#pragma once

#include "fresco/FrescoMemorySm.h"
#include "sim/Box.h"
#include "writer/TopoSchanSm.h"

namespace Hardware::KelpTopo {

using Kelp::FapType;
using Sim::Ports;
using Sim::Table;

inline constexpr AppId mainApp = AppId::appKelpTopoAgentSm;
inline constexpr AppId subIntfApp = AppId::appSubIntfSm;
inline constexpr AppId mappingApp = AppId::appVlanMappingSm;

/// A box whose slots all hold the same chip is a fixed system.
using Slots = std::vector<FapType>;
inline const Slots aradBox{FapType::arad, FapType::arad};
inline const Slots jerichoBox{FapType::jericho, FapType::jericho};
inline const Slots mixedBox{FapType::arad, FapType::petra, FapType::unknown, FapType::jericho};

/// By system port id.
struct Request {
  Ports members = {};
  Ports tagged = {};
  Ports excluded = {};
  bool verify = false;
};

/// Like a real client it retires a request at its completion; it posts a dirty one again at once.
class Client : public Mox::PtrInterface {
 public:
  Client(const TopoSchanSm::Inputs& inputs, AppId app)
      : requests_(inputs.xactConfigAppDir->xactConfigAppIs(app)),
        ports_(inputs.constants->frontPanelPortsPerSystem()) {
    statusIs(inputs.xactStatusAppDir->xactStatusAppIs(app));
  }

  void post(U16 vlan, const Request& request) {
    posted_[vlan] = request;
    const auto members = vectorOf(request.members);
    requests_->xactConfigIs(Bridging::VlanId(vlan), members, members, vectorOf(request.tagged),
                            vectorOf(request.excluded), request.verify);
  }

  void handleXactStatus(Bridging::VlanIdOrAnyOrNone key) {
    const Mox::Ptr<XactStatus> completion = status()->xactStatusDel(key);
    if (!completion) return;
    completed.push_back(key.value());
    if (const BitVector* const ports = completion->heldOutPorts()) {
      Ports& held = heldOut[key.value()];
      held.clear();
      for (const U32 bit : ports->setBits()) held.push_back(bit);
    } else {
      heldOut.erase(key.value());
    }
    if (key.value() == 0) {
      const std::set<Bridging::VlanId> vlans = completion->vlansToAskAgain();
      askedAgain.insert(vlans.begin(), vlans.end());
      return;
    }
    const auto request = requests_->xactConfigDel(Bridging::VlanId(key.value()));
    if (request->dirty()) post(key.value(), posted_[key.value()]);
  }

  std::vector<U16> completed;
  /// By VLAN, what the last completion said the writer had left out.
  std::map<U16, Ports> heldOut;
  /// What the completions for VLAN none asked to post again for.
  std::set<Bridging::VlanId> askedAgain;

 private:
  using StatusReactor = XactStatusReactor<XactStatusApp, Client>;
  MOX_REACTOR(status, StatusReactor, XactStatusApp);

  Mox::Ptr<BitVector> vectorOf(const Ports& ports) const {
    if (ports.empty()) return nullptr;
    auto vector = BitVector::BitVectorIs(ports_);
    for (const U32 port : ports) vector->doSet(port);
    return vector;
  }

  const Mox::Ptr<XactConfigApp> requests_;
  const U32 ports_;
  std::map<U16, Request> posted_;
};

class Writer : public testing::Test {
 protected:
  static constexpr U32 blockBase = 64;

  explicit Writer(const Slots& slots = jerichoBox)
      : box(SimTest::boxOf(slots)), board(folder.path(), *box) {
    box->fixedSystemIs(slots != mixedBox);
    box->oldestFapInSystemIs(slots.front());
    box->portMapValidIs(true);
    box->portMapVersionNumberIs(1);
    Mox::make<FrescoLib::FrescoMemorySm>("", board.frescoStatus(), nullptr, memory);
    start();
    replayDone();
    settle();
    chips().resetCounters();
  }

  /// Builds a writer and its clients. What an earlier one had on the ring is lost.
  void start() {
    writer = nullptr;
    const TopoSchanSm::Inputs inputs{.name = "topoSchanSm",
                                     .constants = Mox::make<Constants>(box),
                                     .xactConfigDir = Mox::make<XactConfigDir>(),
                                     .xactStatusDir = Mox::make<XactStatusDir>(),
                                     .xactConfigAppDir = Mox::make<XactConfigAppDir>(),
                                     .xactStatusAppDir = Mox::make<XactStatusAppDir>(),
                                     .xactTopoStateConfigDir = Mox::make<XactTopoStateConfigDir>(),
                                     .xactTopoStateStatusDir = Mox::make<XactTopoStateStatusDir>(),
                                     .kelpStatus = box,
                                     .coprocessorStatus = board.coprocessorStatus(),
                                     .kelpTopoMiscStats = Mox::make<KelpTopoMiscStats>(),
                                     .frescoMemory = memory,
                                     .hwShadowFrescoBase = blockBase,
                                     .appConfigReplayStatus = Mox::make<AppConfigReplayStatus>(),
                                     .clock = ringClock};
    // The writer must find a client that is older than itself as well as those that come later.
    clients[subIntfApp] = Mox::make<Client>(inputs, subIntfApp);
    writer = Mox::make<TopoSchanSm>(inputs);
    for (const AppId app : {mainApp, mappingApp}) clients[app] = Mox::make<Client>(inputs, app);
  }
  void replayDone(std::initializer_list<AppId> apps = {mainApp, subIntfApp, mappingApp}) {
    for (const AppId app : apps) writer->appConfigReplayStatus()->replayDoneIs(app, true);
  }
  static void settle() { Mox::activityManager().runUntilIdle(); }

  void post(U16 vlan, const Request& request, AppId app = mainApp) {
    clients[app]->post(vlan, request);
  }
  const std::vector<U16>& completed(AppId app = mainApp) { return clients[app]->completed; }
  const std::map<U16, Ports>& heldOut(AppId app = mainApp) { return clients[app]->heldOut; }
  /// The VLANs that the main client has been asked to post again for since the last call.
  std::vector<Bridging::VlanId> takeVlansToAskAgain() {
    const std::set<Bridging::VlanId> vlans = std::exchange(clients[mainApp]->askedAgain, {});
    return {vlans.begin(), vlans.end()};
  }

  U32 spId(U32 fap, U32 port) const {
    return fap * writer->constants()->frontPanelPortsPerFap() + port;
  }
  void stpState(U32 fap, U32 port, bool forwarding) {
    writer->xactTopoStateStatusDir()->xactTopoStateStatusDel(spId(fap, port));
    writer->xactTopoStateConfigDir()->xactTopoStateConfigDel(spId(fap, port));
    writer->xactTopoStateConfigDir()->xactTopoStateConfigIs(spId(fap, port), Kelp::FapId(fap), port,
                                                            0U, forwarding);
  }
  // These are ports of FAP 0.
  void mirror(SpId port, bool add, bool verify = false) {
    writer->doWriteVlanTagForMirrorDest(port, Kelp::FapId(0), port, add, verify);
  }
  void vCable(SpId port, U16 muxId, bool add, bool verify = false) {
    writer->doWriteVlanTagForVCable(port, Kelp::FapId(0), port, muxId, add, verify);
  }
  /// Raises the port map's version, with recirculation ports 0, 1, ... at these places.
  void recircPorts(const Ports& places, U16 fap = 0) {
    box->recircPortDelAll();
    for (U16 number = 0; number < places.size(); ++number) {
      const Kelp::SystemPhyPortId sysPort(200 + number);
      box->portMapIs(sysPort, {Kelp::FapId(fap), places[number]});
      box->recircPortIs({Kelp::FapId(fap), number}, sysPort);
    }
    box->portMapVersionNumberIs(box->portMapVersionNumber() + 1);
  }

  Sim::Chips& chips() { return board.chips(); }
  /// These let the ring run first.
  Ports onChip(Table table, U32 vlan, U32 fap = 0) {
    settle();
    return chips().ports(fap, table, vlan);
  }
  U64 vlanTableWrites() {
    settle();
    return chips().counters(Table::ihpVlan).writes + chips().counters(Table::egqVsi).writes +
           chips().counters(Table::epniTx).writes;
  }
  std::vector<U8> regionBytes() const {
    const auto bytes = memory->view(0, memory->size());
    return {bytes.begin(), bytes.end()};
  }

  const Support::TempFolder folder;
  const Mox::Ptr<Kelp::Status> box;
  Sim::Board board;
  const Mox::Ptr<FrescoLib::FrescoMemory> memory = Mox::make<FrescoLib::FrescoMemory>("KelpTopo");
  /// What the next `start()` times the ring by.
  Mox::Ptr<Mox::Clock> ringClock = Mox::activityManager().clock();
  Mox::Ptr<TopoSchanSm> writer;
  std::map<AppId, Mox::Ptr<Client>> clients;
};

template <const Slots& slots>
struct WriterOn : Writer {
  WriterOn() : Writer(slots) {}
};
using AradWriter = WriterOn<aradBox>;
using MixedWriter = WriterOn<mixedBox>;

}  // namespace Hardware::KelpTopo
