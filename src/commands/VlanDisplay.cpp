// The display of a VLAN's ports. A block without rows is left out, heading and all.

#include "commands/KelpTopoCliCallback.h"

namespace Hardware::KelpTopo {
namespace {

constexpr size_t nameWidth = 24;

/// Not a formatted write, because a full switch has millions of these rows.
void addPortRow(Mox::String8& text, const Mox::String8& name) {
  text.append("    ").append(name).append(nameWidth - std::min(nameWidth, name.size()), ' ');
  text += '\n';
}

void addMemberBlock(Mox::String8& text, U16 vid, const VlanPortList& list) {
  Mox::TraceHandle& moxTrace = KelpTopoCliCallback::moxTrace;
  const auto ports = list.vlanPorts();
  if (ports.empty()) return;
  text += Mox::format("Ports in Vlan %d:\n-----------------\n", vid);
  for (const auto port : ports) {
    MOX_TRACE(9, "doShowVlan: vlanId=", vid, " intfName=", list.index->name(port));
    addPortRow(text, list.index->name(port));
  }
  text += '\n';
}

void addTaggedBlock(Mox::String8& text, U16 vid, const VlanPortList& list) {
  const auto ports = list.vlanTagPorts();
  if (ports.empty()) return;
  text += Mox::format("Ports with Vlan tagging in Vlan %d:\n", vid);
  text += "-----------------------------------\n";
  for (const auto port : ports) addPortRow(text, list.index->name(port));
  text += '\n';
}

void addBitmapBlock(Mox::String8& text, U16 vid, const char* title, const FapBitmaps& bitmaps) {
  if (bitmaps.empty()) return;
  text += Mox::format("%s in Vlan %d:\n", title, vid);
  text += "FapId  FapPortBitmap\n";
  text += "-----  ----------------------------------\n";
  for (const auto& [fap, bitmap] : bitmaps) {
    text += Mox::format("%5d  %s\n", fap, bitmap->toString().c_str());
  }
  text += '\n';
}

}  // namespace

void KelpTopoCliCallback::doShowVlan(Reply& reply, const ReadBack& shadows, U16 vid, bool detail,
                                     bool all) {
  // The bits are read now. Their text is many times as large, and waits for the requester.
  reply.addDeferred([vid, detail, list = shadows.populateVlanPortList(vid, vid, vid, all)] {
    Mox::String8 text;
    addMemberBlock(text, vid, list);
    addTaggedBlock(text, vid, list);
    if (detail) {
      addBitmapBlock(text, vid, "Ports Bitmap", list.fapPortBitmap);
      addBitmapBlock(text, vid, "Ports Bitmap with Vlan tagging", list.fapPortTagBitmap);
    }
    return text;
  });
}

}  // namespace Hardware::KelpTopo
