// The backlog processor of a programming client, and the life cycle of that client's requests (see
// Xact.h). A VLAN goes round like this:
//
//   queued -> served: the subclass posts a request -> in flight -> retired on its completion
//
// A VLAN that is queued again while in flight isn't served: its request is marked dirty, and
// retiring a dirty request queues the VLAN once more. The first walk that runs dry reports that the
// client has replayed its state.
#pragma once

#include "types/CodefBase.h"
#include "types/VlanBacklogDir.h"
#include "types/Xact.h"

namespace Hardware::KelpTopo {

/// What every programming client posts its requests through, the same for all three. Start-up
/// builds it once.
struct ClientPlumbing {
  /// Times each client's processor.
  Mox::Ptr<const Mox::Clock> clock;
  /// Where each client finds its requests and its completions, under its id.
  Mox::Ptr<XactConfigAppDir> xactConfigAppDir;
  Mox::Ptr<XactStatusAppDir> xactStatusAppDir;
  /// Where each reports that it has replayed its state.
  Mox::Ptr<AppConfigReplayStatus> appConfigReplayStatus;

  bool operator==(const ClientPlumbing&) const = default;
};

class ClientCodef : public CodefBase {
 public:
  struct Inputs {
    Mox::Ptr<const Mox::Clock> clock;
    Mox::Ptr<VlanBacklogDir> vlanBacklogDir;
    Mox::Ptr<XactConfigApp> xactConfigApp;
    Mox::Ptr<XactStatusApp> xactStatusApp;
    Mox::Ptr<AppConfigReplayStatus> appConfigReplayStatus;

    bool operator==(const Inputs&) const = default;
  };

  /// Gives `client` its collections of requests and of completions under its id `app`, which the
  /// first to ask creates, and returns what its processor, which serves `vlanBacklogDir`, is built
  /// from.
  template <class Client>
  static Inputs join(Client& client, AppId app, const ClientPlumbing& plumbing,
                     const Mox::Ptr<VlanBacklogDir>& vlanBacklogDir) {
    client.xactConfigAppIs(plumbing.xactConfigAppDir->xactConfigAppIs(app));
    client.xactStatusAppIs(plumbing.xactStatusAppDir->xactStatusAppIs(app));
    return {.clock = plumbing.clock,
            .vlanBacklogDir = vlanBacklogDir,
            .xactConfigApp = client.xactConfigApp(),
            .xactStatusApp = client.xactStatusApp(),
            .appConfigReplayStatus = plumbing.appConfigReplayStatus};
  }

  MOX_INPUTS();
  MOX_INPUT(vlanBacklogDir);
  MOX_INPUT(xactConfigApp);
  MOX_INPUT(xactStatusApp);

  /// Marks the VLAN and arms the processor.
  void doQueue(Bridging::VlanId vlan);
  /// Marks each of the VLANs and arms the processor once.
  template <class Vlans>
  void doQueue(const Vlans& vlans) {
    for (const auto vlan : vlans) vlanBacklogDir()->vlanBacklogIs(Bridging::VlanId(vlan), true);
    doArm();
  }
  /// If the VLAN has a request in flight, marks that dirty and returns true.
  bool doMarkDirtyIfInFlight(Bridging::VlanId vlan);
  /// Answers a completion: deletes it and the request, if any, and queues the VLAN if that was
  /// dirty.
  void doRetire(Bridging::VlanId vlan);
  /// Neither queued nor in flight: the writer has this client's last word on the VLAN.
  bool isSettled(Bridging::VlanId vlan) const;

  void doProcessBacklog() final;

 protected:
  struct ClientStyle {
    const char* name;
    const char* replayDoneMessage;
    /// What stands before and after the VLAN in the trace of a dirty request's completion.
    const char* requeuePrefix = "Adding vlan ";
    const char* requeueSuffix = " to backlog again";
    bool binaryTrace = false;
    Mox::TraceHandle& trace = KelpTopo::moxTrace;
  };

  ClientCodef(const Inputs& inputs, const ClientStyle& style);

  /// Arms the processor. A client whose owner arms it by an operation of its own goes through that.
  virtual void doArm() { doScheduleBacklogProcessing(); }
  /// Posts the request of a VLAN that has none. Its completion may come before this returns.
  virtual void doServe(Bridging::VlanId vlan) = 0;
  /// The served VLAN has left the backlog.
  virtual void handleServed(Bridging::VlanId) {}

 private:
  Outcome serve(Bridging::VlanId vlan);
  void handleBacklogDry() final;

  const ClientStyle clientStyle_;
};

}  // namespace Hardware::KelpTopo
