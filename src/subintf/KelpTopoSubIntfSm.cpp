/*
 * Takes the subinterfaces' port vectors from a change to the writer and back. A changed VLAN waits
 * in the backlog until the processor calls back to post its vectors, and its status entry then
 * retires it. A new port map empties the vectors and has the subinterfaces set them again.
 */
#include "subintf/KelpTopoSubIntfSm.h"

#include "mox/Operations.h"
#include "subintf/SubIntfVlanCodef.h"

namespace Hardware::KelpTopo {

KelpTopoSubIntfSm::KelpTopoSubIntfSm(const Inputs& inputs)
    : IvySubIntfSm(inputs.icsd, inputs.subIntfStatusDir, inputs.subIntfConfigDir,
                   inputs.hwIntVlanToTagStatusDir, inputs.ivyHelper),
      inputs_(inputs),
      vlanBacklogDir_(Mox::make<VlanBacklogDir>("vlanBacklog")) {
  kelpStatusIs(inputs.kelpStatus);
}

void KelpTopoSubIntfSm::moxExpose(Mox::Operations& operations) {
  operations.operation("doVerify", this, &KelpTopoSubIntfSm::doVerify);
}

void KelpTopoSubIntfSm::initializeCodef() {
  MOX_TRACE(8, "initializeCodef");
  subIntfVlanCodefIs(
      ClientCodef::join(*this, AppId::appSubIntfSm, inputs_.plumbing, vlanBacklogDir()), this);
  // Needs the processor joined above, because emptying a vector queues its VLAN there.
  handlePortMapVersion();
}

void KelpTopoSubIntfSm::doCreateXactConfig(Bridging::VlanId vlanId, bool verify) {
  MOX_TRACE(8, "doCreateXactConfig, vlanId: ", vlanId);
  // A port sends a subinterface's frames with the tag under which it admits them.
  const XactConfig::Vector ingress = vlanPortIngressBitVector(vlanId);
  // One number can be a tag and an internal VLAN at once, so the request carries both vectors,
  // whichever of them changed.
  xactConfigApp()->xactConfigIs(vlanId, ingress, vlanPortEgressBitVector(vlanId), ingress,
                                XactConfig::Vector(), verify);
}

void KelpTopoSubIntfSm::handleXactStatus(Bridging::VlanIdOrAnyOrNone vlanId) {
  MOX_TRACE(8, "handleXactStatus VlanId: ", vlanId);
  if (!xactStatusApp()->xactStatusHas(vlanId)) return;
  subIntfVlanCodef()->doRetire(Bridging::VlanId(vlanId.value()));
}

void KelpTopoSubIntfSm::handlePortMapVersion() {
  const PortMapStyle style{.trace = moxTrace, .tracesEnd = false};
  const PortMapTurn turn{.waitsFor = &kelpStatusCacheDir()->built()};
  MoxKelpStatus::handle(
      *this, style,
      [this](U32) {
        // Any bit may now stand for another port. Nothing is posted before all are set again.
        doClearPortVectors();
        for (const auto& status : subIntfStatusIterator()) status.value->handleProgramInHw();
      },
      turn);
}

void KelpTopoSubIntfSm::doClearPortVectors() {
  for (const auto& side : {vlanPortIngressBitVectorIterator(), vlanPortEgressBitVectorIterator()}) {
    for (const auto& [vlan, ports] : side) {
      if (ports->isEmpty()) continue;
      ports->doClear();
      // Queued even if no subinterface sets a bit again: a VLAN that had ports 3 and 7 and gets
      // none back must still be posted, empty, to take both out of the chips.
      subIntfVlanCodef()->doQueue(vlan);
    }
  }
}

}  // namespace Hardware::KelpTopo
