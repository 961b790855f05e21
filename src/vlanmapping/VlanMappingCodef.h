// The backlog processor of the VLAN-translation client. Its keys are tags.
#pragma once

#include "types/ClientCodef.h"
#include "vlanmapping/VlanMappingXactSm.h"

namespace Hardware::KelpTopo {

class VlanMappingCodef final : public ClientCodef {
 public:
  VlanMappingCodef(const Inputs& inputs, VlanMappingXactSm* sm)
      : ClientCodef(inputs, {.name = "VlanMappingCodef",
                             .replayDoneMessage = " restoration done vlanMapppingSm ",
                             .trace = VlanMappingXactSm::moxTrace}),
        vlanMappingXactSm_(sm) {}

  MOX_CONSTANT(vlanMappingXactSm, VlanMappingXactSm*);
  MOX_ARGUMENTS(inputs(), vlanMappingXactSm());

 private:
  // Posts the tag's vectors as they stand when its turn comes, so changes made while it waited go
  // out in one request. A tag without vectors is skipped, and one whose request still exists would
  // trip the assertion there.
  void doServe(Bridging::VlanId tag) override { vlanMappingXactSm_->doCreateXactConfig(tag); }
};

}  // namespace Hardware::KelpTopo
