/*
 * Takes a command from its text to its answer. handleCommand() takes over the socket, picks a
 * handler by the keyword at the start of the text, lets it fill a reply, and passes socket and
 * reply to the sender. The display handlers check their argument first and then build one ReadBack
 * for all their rows. A bad argument or an unknown keyword ends as text in the reply.
 */
#include "commands/KelpTopoCliCallback.h"

#include <sys/socket.h>

#include <cstdlib>

namespace Hardware::KelpTopo {
namespace {

constexpr std::string_view miscStatsKeyword = "ShowPlatformVlanMiscStats";
constexpr std::string_view perfStatsKeyword = "ShowPlatformVlanPerfStats";
constexpr std::string_view subIntfKeyword = "ShowPlatformSubIntf";
constexpr std::string_view vlanKeyword = "ShowPlatformVlan";

/// Lets most displays go out at once. It takes a privilege; without that they only take longer.
void forceSendBuffer(int socket) {
  constexpr int size = 2 * 1024 * 1024;
  setsockopt(socket, SOL_SOCKET, SO_SNDBUFFORCE, &size, sizeof size);
}

/// The empty id for anything that isn't the name of an interface.
Fabra::IntfId intfIdNamed(std::string_view name) {
  try {
    // The name is whatever the requester typed. The exception mustn't leave here, so it becomes
    // the empty id that the caller tests for.
    return Fabra::IntfId(name);
  } catch (const Mox::RangeException&) {
    return {};
  }
}

}  // namespace

// Wraps the text with the few tests that the handlers need. Keywords count only at the beginning,
// options anywhere, and case matters in both.
class KelpTopoCliCallback::Command {
 public:
  explicit Command(Mox::String8 text) : text_(std::move(text)) {}

  bool beginsWith(std::string_view keyword) const { return text_.starts_with(keyword); }
  /// Anywhere, also inside a longer word.
  bool contains(std::string_view word) const { return text_.find(word) != Mox::String8::npos; }
  /// All that follows the first comma.
  std::optional<Mox::String8> argument() const {
    if (!contains(",")) return std::nullopt;
    return text_.substr(text_.find(',') + 1);
  }

 private:
  const Mox::String8 text_;
};

void KelpTopoCliCallback::handleCommand(U32 socket, Mox::String8 command) {
  // First of all, so that the socket is closed whatever goes wrong.
  const auto requester = Mox::make<Mox::FileDescriptor>(static_cast<int>(socket));
  MOX_TRACE(8, "handleCommand: Socket: ", socket, ", Command: ", command);

  const Command text(std::move(command));
  Reply reply;
  // These two keywords begin with the VLAN display's.
  if (text.beginsWith(miscStatsKeyword) || text.beginsWith(perfStatsKeyword)) {
    handleCounterCommand(reply, text);
  } else {
    // Only the displays ask for the larger buffer; the counter replies are a few lines.
    forceSendBuffer(requester->descriptor());
    if (text.beginsWith(subIntfKeyword)) {
      handleSubIntfCommand(reply, text);
    } else if (text.beginsWith(vlanKeyword)) {
      handleVlanCommand(reply, text);
    } else {
      reply.add("Error: Unsupported command\n");
    }
  }
  // Reached from every branch, also with an empty reply, as after a clear or a start.
  replySender_->send(requester, std::move(reply));
}

// If a command contains both "start" and "print", start wins. One with neither gets an empty
// reply.
void KelpTopoCliCallback::handleCounterCommand(Reply& reply, const Command& command) {
  if (command.beginsWith(miscStatsKeyword)) {
    if (command.contains("clear")) {
      doClearKelpTopoMiscStats();
    } else {
      doShowKelpTopoMiscStats(reply);
    }
  } else if (command.contains("start")) {
    doStartKelpTopoPerfStatsCollection();
  } else if (command.contains("print")) {
    doPrintKelpTopoPerfStats(reply);
  }
}

void KelpTopoCliCallback::handleSubIntfCommand(Reply& reply, const Command& command) const {
  std::vector<Fabra::IntfId> subIntfs;
  if (const auto name = command.argument()) {
    const Fabra::IntfId named = intfIdNamed(*name);
    // A well-formed name that isn't configured passes this test; doShowSubinterface() then adds no
    // row, and the reply is the header alone.
    if (!named) {
      reply.add("Error: Invalid interface name\n");
      return;
    }
    subIntfs.push_back(named);
  } else {
    for (const Fabra::IntfId id : subIntfSm()->subIntfConfigKeys()) subIntfs.push_back(id);
    std::sort(subIntfs.begin(), subIntfs.end(),
              [](auto a, auto b) { return Fabra::compareIntfName(a, b) < 0; });
  }

  doShowSubinterfaceHeader(reply);
  // Built once for all rows, because each construction copies the whole port map.
  const ReadBack shadows = readBack();
  for (const Fabra::IntfId id : subIntfs) doShowSubinterface(reply, shadows, id);
}

void KelpTopoCliCallback::handleVlanCommand(Reply& reply, const Command& command) const {
  // strtol() stops at the first character that isn't part of the number, so "100 detail" gives
  // 100. A missing argument or one without digits gives 0, which selects all VLANs below.
  const S64 number = std::strtol(command.argument().value_or("").c_str(), nullptr, 10);
  MOX_TRACE(9, "handleCommand: Vlan = ", number);
  // Tested before the number is narrowed to U16, where 65537 would turn into VLAN 1.
  if (number < 0 || number >= Constants::vlansPerSystem) {
    reply.add("Error: Invalid VLAN\n");
    return;
  }

  const bool detail = command.contains("detail");
  // Neither the VLAN keyword nor "detail" contains "all", so a plain search finds the option only
  // if it was given.
  const bool all = command.contains("all");
  const ReadBack shadows = readBack();
  if (number != 0) {
    doShowVlan(reply, shadows, static_cast<U16>(number), detail, all);
    return;
  }
  for (U16 vid = 1; vid < U16{Constants::vlansPerSystem}; ++vid) {
    doShowVlan(reply, shadows, vid, detail, all);
  }
}

ReadBack KelpTopoCliCallback::readBack() const {
  return {*inputs_.topoSchanSm->hwShadow(), *kelpStatus(), *inputs_.constants};
}

}  // namespace Hardware::KelpTopo
