#include "types/ClientCodef.h"

/// A step of the walk: in the text trace, and for a client that asks for it in the binary one.
#define TRACE_STEP(...)                                 \
  do {                                                  \
    MOX_TRACE(3, __VA_ARGS__);                          \
    if (style().binaryTrace) BLINK_LOG(3, __VA_ARGS__); \
  } while (false)

namespace Hardware::KelpTopo {

ClientCodef::ClientCodef(const Inputs& inputs, const ClientStyle& style)
    : CodefBase(inputs.clock.get(), {.name = style.name,
                                     .startMessage = "start iterating over dirty vlans ",
                                     .binaryTrace = style.binaryTrace,
                                     .trace = style.trace}),
      inputs_(inputs),
      clientStyle_(style) {}

void ClientCodef::doQueue(Bridging::VlanId vlan) {
  vlanBacklogDir()->vlanBacklogIs(vlan, true);
  doArm();
}

bool ClientCodef::doMarkDirtyIfInFlight(Bridging::VlanId vlan) {
  XactConfig* const request = xactConfigApp()->xactConfig(vlan);
  if (!request) return false;
  TRACE_STEP("xaction pending for vlan ", vlan, ", marking dirty and continuing");
  request->dirtyIs(true);
  return true;
}

void ClientCodef::doRetire(Bridging::VlanId vlan) {
  const Mox::Ptr<XactConfig> request = xactConfigApp()->xactConfigDel(vlan);
  xactStatusApp()->xactStatusDel(vlan);
  if (!request || !request->dirty()) return;
  MOX_TRACE(3, clientStyle_.requeuePrefix, vlan, clientStyle_.requeueSuffix);
  doQueue(vlan);
}

bool ClientCodef::isSettled(Bridging::VlanId vlan) const {
  return !vlanBacklogDir()->vlanBacklogHas(vlan) && !xactConfigApp()->xactConfigHas(vlan);
}

void ClientCodef::doProcessBacklog() {
  walk(
      vlanBacklogDir()->vlanBacklogKeys(), [this](Bridging::VlanId vlan) { return serve(vlan); },
      [this](Bridging::VlanId vlan) { vlanBacklogDir()->vlanBacklogDel(vlan); });
}

CodefBase::Outcome ClientCodef::serve(Bridging::VlanId vlan) {
  if (doMarkDirtyIfInFlight(vlan)) {
    vlanBacklogDir()->vlanBacklogDel(vlan);
    return Outcome::skipped;
  }
  TRACE_STEP("Serving vlan ", vlan);
  doServe(vlan);
  TRACE_STEP("Deleting vlan ", vlan, " from vlanBacklog");
  vlanBacklogDir()->vlanBacklogDel(vlan);
  handleServed(vlan);
  return Outcome::served;
}

void ClientCodef::handleBacklogDry() {
  const AppId app = xactConfigApp()->app();
  if (inputs_.appConfigReplayStatus->replayDone(app)) return;
  MOX_TRACE(8, clientStyle_.replayDoneMessage);
  inputs_.appConfigReplayStatus->replayDoneIs(app, true);
}

}  // namespace Hardware::KelpTopo
