// The steps about translations and subinterfaces.
#include "system/simulation/Inputs.h"

namespace Simulation {

using namespace Bridging;

// Either takes the interface's whole translation status away or adds one that was filled
// beforehand, so a reader of the database meets several translations at once and not one by one.
// The count may be 0 and the native mapping left out, and then the status goes in empty.
void Inputs::changeTranslatingInterface() {
  const IntfId intf = random_.pick(scene_.interfaces);
  if (!random_.oneIn(3)) {
    journal_.note("delete the translations of ", intf);
    db_.vlanMappingStatus.vlanXlateStatusDel(intf);
    return;
  }
  const auto status = Mox::make<VlanXlateStatus>(intf);
  for (U32 n = random_.below(4); n > 0; --n) changeTranslation(*status);
  if (random_.oneIn(2)) changeNativeMapping(*status);
  journal_.note("insert those as the only translations of ", intf);
  db_.vlanMappingStatus.vlanXlateStatusAdd(intf, status);
}

// Changes the status that the database holds, in place, while changeTranslatingInterface() hands
// the same helper one that isn't in the database yet.
void Inputs::changeTranslation() {
  changeTranslation(*db_.vlanMappingStatus.vlanXlateStatusIs(random_.pick(scene_.interfaces)));
}

// The two directions have opposite keys: ingress maps a tag to a VLAN, egress a VLAN to a tag. An
// egress value of none is stored as an entry, but the model drops it and expects the same as
// without one.
void Inputs::changeTranslation(VlanXlateStatus& status) {
  const bool ingress = random_.oneIn(2);
  const VlanId key = random_.pick(scene_.vlans);
  const char* const what = ingress ? ": ingress tag " : ": egress VLAN ";
  if (random_.oneIn(2)) {
    journal_.note(status.intfId(), what, key, " isn't translated");
    ingress ? status.hwIngressVlanXlateDel(key) : status.hwEgressVlanXlateDel(key);
    return;
  }
  // None is an error on ingress.
  const VlanIdOrNone value = ingress ? VlanIdOrNone(random_.pick(scene_.vlans)) : anyVlanOrNone();
  journal_.note(status.intfId(), what, key, " becomes ", value);
  ingress ? status.hwIngressVlanXlateIs(key, value) : status.hwEgressVlanXlateIs(key, value);
}

void Inputs::changeNativeMapping() {
  changeNativeMapping(*db_.vlanMappingStatus.vlanXlateStatusIs(random_.pick(scene_.interfaces)));
}

void Inputs::changeNativeMapping(VlanXlateStatus& status) {
  const bool ingress = random_.oneIn(2);
  const char* const what = ingress ? ": ingress native " : ": egress native ";
  // The last two branches change the object that the status already refers to, the first two
  // choose null or a new object. All four end in the same setter, where null takes the mapping
  // away.
  Mox::Ptr<VlanXlateMapping> mapping =
      ingress ? status.hwIngressNativeVlanXlate() : status.hwEgressNativeVlanXlate();
  const VlanIdOrNone native = anyVlanOrNone();
  const VlanIdOrNone mapped = anyVlanOrNone();
  if (random_.oneIn(3)) {
    journal_.note(status.intfId(), what, "mapping goes");
    mapping = nullptr;
  } else if (!mapping || random_.oneIn(3)) {
    journal_.note(status.intfId(), what, "mapping of ", native, " to ", mapped);
    mapping = Mox::make<VlanXlateMapping>();
    mapping->nativeVlanIdIs(native);
    mapping->mappedVlanIdIs(mapped);
  } else if (random_.oneIn(2)) {
    journal_.note(status.intfId(), what, "id becomes ", native);
    mapping->nativeVlanIdIs(native);
  } else {
    journal_.note(status.intfId(), what, "mapping now goes to ", mapped);
    mapping->mappedVlanIdIs(mapped);
  }
  ingress ? status.hwIngressNativeVlanXlateIs(mapping) : status.hwEgressNativeVlanXlateIs(mapping);
}

/// Changes one of its three ingredients, or all of them, beginning with any.
void Inputs::changeSubinterface() {
  constexpr U32 ingredients = 3;
  const IntfId parent = random_.pick(scene_.interfaces);
  const IntfId intf(Mox::join({parent, ".", random_.between(1, 2)}));
  const U32 count = random_.pick({1U, ingredients});
  const U32 first = random_.below(ingredients);
  // The remainder wraps the order round: with first 2 and count 3, n runs through 2, 3 and 4,
  // which gives the state, the tag and then the internal VLAN.
  for (U32 n = first; n < first + count; ++n) {
    // A lone ingredient is deleted half the time, but one of three only one time in ten, so that a
    // full pass mostly leaves all three in place.
    const bool remove = random_.oneIn(count == 1 ? 2 : 10);
    // Drawn anew for each ingredient, so the tag and the internal VLAN usually differ.
    const VlanIdOrNone vlan = random_.oneIn(10) ? VlanIdOrNone() : random_.pick(scene_.vlans);
    const Mox::String8 value = remove ? "deleted" : Mox::join({vlan});
    if (n % ingredients == 0) {
      journal_.note(intf, ": tag ", value);
      if (remove) db_.subIntfConfig.intfConfigDel(intf);
      if (!remove) db_.subIntfConfig.intfConfigIs(intf)->vlanTagIs(vlan);
    } else if (n % ingredients == 1) {
      journal_.note(intf, ": internal VLAN ", value);
      if (remove) db_.bridgingConfig.switchIntfConfigDel(intf);
      if (!remove) db_.bridgingConfig.switchIntfConfigIs(intf)->vlanIs(vlan);
    } else {
      // The model counts a subinterface only in state 1, hence its four places out of six.
      const U32 state = random_.pick({0, 1, 1, 1, 1, 2});
      journal_.note(intf, ": state ", remove ? value : Mox::join({state}));
      if (remove) db_.subIntfStatus.intfStatusDel(intf);
      if (!remove) db_.subIntfStatus.intfStatusIs(intf)->stateIs(state);
    }
  }
}

}  // namespace Simulation
