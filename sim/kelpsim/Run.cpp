// The `run` command: the life of one switch.
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

#include "blinklog/Blinklog.h"
#include "box/HugePages.h"
#include "chips/ChipFile.h"
#include "kelpsim/Commands.h"
#include "kelpsim/Region.h"
#include "kelpsim/control/Server.h"
#include "kelpsim/documents/Document.h"
#include "kelpsim/documents/Scalars.h"
#include "mox/Log.h"
#include "mox/Reactor.h"
#include "mox/Trace.h"

namespace Sim {
namespace {

/// Turns SIGINT and SIGTERM into an event of the loop, so that they never interrupt a handler.
class StopSignals : public Mox::PtrInterface {
  class MoxSignals final : public Mox::Reactor<Mox::FileDescriptor, StopSignals> {
    using Reactor::Reactor;
    void onReadable() override { owner().receivedIs(true); }
  };

 public:
  StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigprocmask(SIG_BLOCK, &set, nullptr);
    signalsIs(opened(signalfd(-1, &set, SFD_CLOEXEC), "signalfd"));
  }

  MOX_REACTOR(signals, MoxSignals, Mox::FileDescriptor);
  MOX_FIELD(received, bool);
};

/// The agent's library must be loaded by then: the facilities that exist are its own.
void enableTrace(std::string_view setting) {
  const size_t equals = setting.find('=');
  if (equals == 0 || equals == setting.npos) throw Mox::Exception("expected FACILITY=LEVEL");
  const std::string_view facility = setting.substr(0, equals);
  const std::vector<Mox::Name> facilities = Mox::traceFacilities();
  if (std::find(facilities.begin(), facilities.end(), facility) == facilities.end()) {
    std::string names;
    for (const Mox::Name& name : facilities) names += (names.empty() ? "" : ", ") + name;
    throw Mox::Exception("no such facility; there are " + names);
  }
  const S64 level =
      keyIn(setting.substr(equals + 1), range("a trace level", 0, Mox::TraceHandle::maxLevel));
  Mox::traceHandle(facility).levelIs(static_cast<int>(level));
}

/// Each run of the agent leaves a binary trace file of its own in the folder. Before it makes the
/// next, all but the newest three go.
void dropOldTraceFiles(const Folder& folder) {
  constexpr size_t kept = 3;
  // KelpTopo-PID.blg, or KelpTopo-PID.blg.old if an earlier process had the same id.
  const auto isTraceFile = [](std::string_view name) {
    constexpr std::string_view prefix = "KelpTopo-";
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    const size_t digits = name.find_first_not_of("0123456789");
    return digits > 0 && digits != name.npos &&
           (name.substr(digits) == ".blg" || name.substr(digits) == ".blg.old");
  };
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    if (entry.is_regular_file() && isTraceFile(entry.path().filename().string())) {
      files.emplace_back(entry.last_write_time(), entry.path());
    }
  }
  if (files.size() <= kept) return;
  std::sort(files.begin(), files.end(), std::greater());
  for (auto file = files.begin() + kept; file != files.end(); ++file) {
    std::error_code error;
    if (!std::filesystem::remove(file->second, error) && error) {
      throw Mox::Exception(file->second.string() + ": " + error.message());
    }
  }
}

/// Files that are of no use to this box are the user's to throw away.
[[noreturn]] void refuseFolder(const Folder& folder, const std::string& reason) {
  throw Mox::Exception(reason + "; delete " + folder.path() +
                       " for a new box, or name another folder with --dir");
}

/// A mapped file that has been cut down to nothing would pass for a new one.
void refuseEmptiedFiles(const Folder& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    const std::filesystem::path& file = entry.path();
    const bool persistent = file.filename() == "chips" || file.extension() == ".fresco";
    if (persistent && is_empty(file)) refuseFolder(folder, file.string() + ": is cut short");
  }
}

/// What the box would find unfit, or the agent would stop at, is refused before either touches the
/// folder: the box makes a chips' file where there is none, and the agent leaves a trace file.
void checkFolder(const Folder& folder, const Database& database) {
  refuseEmptiedFiles(folder);
  try {
    Board::checkChips(folder.path(), database.kelpStatus);
    checkAgentRegion(*Board::newFrescoStatus(folder.path(), database.kelpStatus),
                     database.kelpStatus);
  } catch (const UnfitChipFile& error) {
    refuseFolder(folder, error.what());
  } catch (const UnfitRegion& error) {
    refuseFolder(folder, error.what());
  }
}

/// An agent that fails while it starts is of no use, so its first error ends the run.
void startAgent(Box& box, const StopSignals& stop) {
  // That error becomes the one line with which the run ends, and needn't be logged as well.
  Mox::logSinkIs([](const Mox::LogEvent& event, const std::string& message) {
    if (Mox::handlerErrors().count == 0) Mox::logToStandardError(event, message);
  });
  box.startAgent();
  do {
    Mox::activityManager().runTurn();
    if (Mox::handlerErrors().count > 0) {
      throw Mox::Exception("the agent can't start: " + Mox::handlerErrors().last);
    }
  } while (!box.idle() && !stop.received());
  Mox::logSinkIs(nullptr);
}

}  // namespace

void runSwitch(const std::string& folderPath, InputFile state,
               const std::vector<std::string>& traces) {
  loadAgentLibrary();
  for (const std::string& trace : traces) within("--trace " + trace, [&] { enableTrace(trace); });
  const auto stop = Mox::make<StopSignals>();
  // The switch outlives whoever reads its output.
  std::signal(SIGPIPE, SIG_IGN);

  preferHugePages();
  Database database;
  for (const Document& document : readDocuments(state.name, std::move(state.text), database)) {
    document(database);
  }

  const Folder folder(folderPath);
  checkFolder(folder, database);
  Blinklog::defaultDirectoryIs(folder.path());
  Box box(folder.path(), database);
  // Only once the folder is known to be fit: a run that is refused changes nothing in it.
  dropOldTraceFiles(folder);
  startAgent(box, *stop);
  if (stop->received()) return;

  Server server(folder, box);
  writeAll(STDOUT_FILENO, "ready\n", "standard output");
  while (!stop->received()) Mox::activityManager().runTurn(server.advance());
}

}  // namespace Sim
