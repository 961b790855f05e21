// The backlog processor of the subinterface client. Its keys are tags and internal VLANs alike.
#pragma once

#include "subintf/KelpTopoSubIntfSm.h"
#include "types/ClientCodef.h"

namespace Hardware::KelpTopo {

class SubIntfVlanCodef final : public ClientCodef {
 public:
  SubIntfVlanCodef(const Inputs& inputs, KelpTopoSubIntfSm* subIntfSm)
      : ClientCodef(inputs, {.name = "SubIntfVlanCodef",
                             .replayDoneMessage = " restoration done subintfsm ",
                             .trace = KelpTopoSubIntfSm::moxTrace}),
        subIntfSm_(subIntfSm) {}

  MOX_CONSTANT(subIntfSm, KelpTopoSubIntfSm*);
  MOX_ARGUMENTS(inputs(), subIntfSm());

 private:
  void doServe(Bridging::VlanId vlan) override {
    subIntfSm_->doCreateXactConfig(vlan, /*verify=*/false);
  }
};

}  // namespace Hardware::KelpTopo
