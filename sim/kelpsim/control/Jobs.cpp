/*
 * Turns a request into a function that the loop calls again and again until it is done, so that
 * long work is spread over turns. `jobFor` chooses by the first word and the number of arguments.
 * What must last from one call to the next lives in the lambda's captures; the database, the chips
 * and the box are held by reference and must outlive the job.
 */
#include "kelpsim/control/Jobs.h"

#include <poll.h>
#include <sys/socket.h>

#include "agentcommand/AgentCommand.h"
#include "kelpsim/control/Calls.h"
#include "kelpsim/documents/Document.h"
#include "kelpsim/documents/Paths.h"
#include "kelpsim/documents/Scalars.h"

namespace Sim {
namespace {

// The whole text is read while the job is made, before the first document is applied.
Job applyJob(const std::string& fileName, std::string text, Database& database) {
  return [&database, documents = readDocuments(fileName, std::move(text), database),
          next = size_t{0}](const Output&) mutable {
    documents[next](database);
    // One document goes in per call, so three take three turns. An error ends the job, and the
    // documents before it stay applied.
    return ++next == documents.size();
  };
}

// Keeps a reference to `path`, so it must be one that outlives the job.
Job getJob(const Path& path, const Database& database) {
  return [&path, &database](const Output& output) {
    JsonWriter out(output);
    path.shape.print(database, out);
    return true;
  };
}

void printPorts(const Ports& ports, JsonWriter& out) {
  out.openList(Layout::line);
  for (const U32 port : ports) out.integer(port);
  out.close();
}

// With `only` set, each table shows at most that VLAN's entry, on one line, and is an empty object
// if it has none. The two lists of blocked ports are printed in full either way.
void printFap(const Chips& chips, U32 fap, Bridging::VlanIdOrNone only, JsonWriter& out) {
  out.openObject(Layout::block);
  for (const Table table : {Table::ihpVlan, Table::egqVsi, Table::epniTx}) {
    out.key(stringValue(table)).openObject(only ? Layout::line : Layout::block);
    for (const auto& [entry, ports] : chips.entries(fap, table)) {
      if (!only || entry == only.value()) printPorts(ports, out.key(Mox::toText(entry)));
    }
    out.close();
  }
  printPorts(chips.ihpStpBlocked(fap), out.key("ihpStpBlocked"));
  printPorts(chips.epniStpBlocked(fap), out.key("epniStpBlocked"));
  out.close();
}

// Writes nothing until the loop is idle, then prints everything in one call, so the output shows a
// single moment.
Job chipsJob(Bridging::VlanIdOrNone only, const Chips& chips) {
  return [only, &chips](const Output& output) {
    // The two cores of a Jericho may differ while the ring is being executed.
    if (!Mox::activityManager().idle()) return false;
    JsonWriter out(output);
    out.openObject(Layout::block);
    for (const U32 fap : chips.faps()) printFap(chips, fap, only, out.key(Mox::toText(fap)));
    out.close();
    return true;
  };
}

bool isReadable(const File& file) {
  // The timeout of 0 keeps the loop from blocking. A hang-up also counts as an event, so the end
  // of a reply is noticed and read as "".
  pollfd wanted{.fd = file->descriptor(), .events = POLLIN, .revents = 0};
  return poll(&wanted, 1, 0) > 0;
}

/// Passes a command's reply on as it comes, but holds back a refusal: a reply that begins with
/// "Error: ", which the agent gives, as its only line, to a command that it won't take. No display
/// begins so.
class Refusal {
 public:
  // A reply may come in pieces of any size, so the start is collected until it can be told apart:
  // "Err" is held, as it may yet become the mark, while "Eth" is passed on at once.
  void take(std::string_view piece, const Output& output) {
    if (!passing_) {
      // Caps `held_` at `longest`, so the subtraction can't wrap. The rest of a longer refusal is
      // dropped.
      const size_t room = std::min(longest - held_.size(), piece.size());
      held_ += piece.substr(0, room);
      piece.remove_prefix(room);
      passing_ = held_.size() < mark.size() ? !mark.starts_with(held_) : !held_.starts_with(mark);
      if (!passing_) return;
      // Leaves `held_` empty, so that `end` finds nothing to repeat or to raise.
      output(std::exchange(held_, {}));
    }
    output(piece);
  }

  /// Raises the refusal as the error of `command`, or passes on what was held back.
  void end(const std::string& command, const Output& output) const {
    // A reply that ended before it could be judged, such as "Err", is output after all.
    if (!held_.starts_with(mark)) {
      if (!held_.empty()) output(held_);
      return;
    }
    const std::string_view reason = std::string_view(held_).substr(mark.size());
    // Keeps the first line without the mark: "Error: Bad value\n" to the command `show x` becomes
    // "show x: Bad value".
    throw Mox::Exception(command + ": " + std::string(reason.substr(0, reason.find('\n'))));
  }

 private:
  static constexpr std::string_view mark = "Error: ";
  /// Of a refusal; it has one short line.
  static constexpr size_t longest = 1024;

  bool passing_ = false;
  std::string held_;
};

Job commandJob(const std::string& text, Database& database) {
  Mox::Dir& requestDir = database.commandRequests;
  std::array<int, 2> ends{};
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends.data()) != 0) {
    Mox::throwSystemException("socketpair");
  }
  const File reply = opened(ends[0], "reply");
  const auto request = Agent::requestCommand(requestDir, ends[1], text);
  // A request that still waits at this point has not been taken up by an agent. It is deleted, so
  // that it doesn't outlive the refusal.
  if (request->waiting()) {
    requestDir.entityDel(request->name());
    throw Mox::Exception(text + ": " + notStarted(database.kelpStatus));
  }
  return [reply, text, refusal = Refusal()](const Output& output) mutable {
    // Takes what has arrived and then gives the turn back; the next call goes on from there.
    while (isReadable(reply)) {
      const std::string_view piece = readSome(reply->descriptor(), "reply");
      // An empty piece is the end of the stream, and with it of the reply.
      if (piece.empty()) {
        refusal.end(text, output);
        return true;
      }
      // The piece lies in the buffer that `readSome` shares, so `take` copies what it holds back.
      refusal.take(piece, output);
    }
    return false;
  };
}

Job callJob(const Words& request, Box& box) {
  return [request, &box](const Output&) {
    const std::string& object = request[1];
    const std::string& operation = request[2];
    // The words before are "call", the object and the operation. `jobFor` lets through no fewer
    // than these three, so the start is at most the end.
    const Words arguments(request.begin() + 3, request.end());
    within(object + " " + operation, [&] { callAgent(box, object, operation, arguments); });
    return true;
  };
}

}  // namespace

Job jobFor(Words request, Box& box) {
  // A reference into `request`, which must therefore stay whole while the commands are compared.
  const std::string& command = request.front();
  const size_t arguments = request.size() - 1;
  Database& database = box.database();
  if (command == "apply" && arguments == 2) {
    return applyJob(request[1], std::move(request[2]), database);
  }
  if (command == "get" && arguments == 1) return getJob(pathNamed(request[1]), database);
  if (command == "chips" && arguments == 0) return chipsJob({}, box.board().chips());
  if (command == "chips" && arguments == 1) {
    // The VLAN is parsed while the job is made, so a bad one is refused before any turn is spent
    // on it.
    return chipsJob(within(request[1], [&] { return vlanKey(request[1]); }), box.board().chips());
  }
  if (command == "command" && arguments == 1) return commandJob(request[1], database);
  if (command == "call" && arguments >= 2) return callJob(request, box);
  // A known command with the wrong number of arguments ends here too.
  throw Mox::Exception("no such command");
}

}  // namespace Sim
