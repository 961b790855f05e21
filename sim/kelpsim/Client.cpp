// The commands that run beside a switch, or without one.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>

#include "blinklog/Reader.h"
#include "kelpsim/Commands.h"
#include "kelpsim/control/Folder.h"
#include "kelpsim/control/Protocol.h"

namespace Sim {
namespace {

void print(std::string_view text) { writeAll(STDOUT_FILENO, text, "standard output"); }

/// Gives up quietly when the switch hangs up: its answer, or the lack of one, tells why.
void sendRequest(const File& connection, std::string_view request) {
  while (!request.empty()) {
    const ssize_t sent = TEMP_FAILURE_RETRY(
        send(connection->descriptor(), request.data(), request.size(), MSG_NOSIGNAL));
    if (sent < 0) return;
    request.remove_prefix(static_cast<size_t>(sent));
  }
}

std::string timeOfDay(U64 nanoseconds) {
  constexpr U64 perSecond = 1'000'000'000;
  const auto seconds = static_cast<time_t>(nanoseconds / perSecond);
  tm local{};
  std::array<char, sizeof "2000-01-01 00:00:00"> text{};
  localtime_r(&seconds, &local);
  std::strftime(text.data(), text.size(), "%F %T", &local);
  return Mox::format("%s.%06u", text.data(), static_cast<U32>(nanoseconds % perSecond / 1000));
}

/// Says where the file was sought, as it was typed, and which trace files lie there instead.
[[noreturn]] void refuseMissingTraceFile(const std::string& file,
                                         const std::filesystem::path& home) {
  if (std::filesystem::path(file).is_absolute()) throw Mox::Exception(file + ": no such file");
  std::vector<std::pair<std::filesystem::file_time_type, std::string>> found;
  std::error_code missing;
  for (const auto& entry : std::filesystem::directory_iterator(home, missing)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && (name.ends_with(".blg") || name.ends_with(".blg.old"))) {
      found.emplace_back(entry.last_write_time(), name);
    }
  }
  std::sort(found.begin(), found.end(), std::greater());
  const std::string where = file + ": no such file here or in " + home.string();
  if (missing) throw Mox::Exception(where + ", which isn't there");
  if (found.empty()) throw Mox::Exception(where + ", which holds no trace file");

  constexpr size_t shown = 4;
  std::string names;
  for (size_t i = 0; i < found.size() && i < shown; ++i) {
    const bool last = i + 1 == found.size() || i + 1 == shown;
    names += (i == 0 ? "" : last && found.size() <= shown ? " and " : ", ") + found[i].second;
  }
  if (found.size() > shown) names += Mox::join({" and ", found.size() - shown, " more"});
  throw Mox::Exception(where + ", which holds " + names +
                       (found.size() > 1 ? ", the newest first" : ""));
}

}  // namespace

InputFile readInput(const std::string& path) {
  InputFile input{.name = path == "-" ? "standard input" : path, .text = {}};
  const File file = opened(path == "-" ? dup(STDIN_FILENO) : open(path.c_str(), O_RDONLY), path);
  for (std::string_view piece; !(piece = readSome(file->descriptor(), input.name)).empty();) {
    input.text += piece;
    if (input.text.size() > largestFile) {
      throw Mox::Exception(Mox::join({input.name, ": is larger than ", largestFile >> 20, " MiB"}));
    }
  }
  return input;
}

void ask(const std::string& folder, const Words& request) {
  const File connection = connectToSwitch(folder);
  sendRequest(connection, encodeRequest(request));
  const std::optional<Answer> answer = receiveAnswer(connection);
  if (!answer) throw Mox::Exception(folder + ": the switch stopped before it answered");
  if (!answer->error.empty()) throw Mox::Exception(answer->error);
  if (!answer->output) return;

  const int output = answer->output->descriptor();
  if (lseek(output, 0, SEEK_SET) != 0) Mox::throwSystemException(folder);
  for (std::string_view piece; !(piece = readSome(output, folder)).empty();) print(piece);
}

void printTraceFile(const std::string& folder, const std::string& file) {
  const char* const named = std::getenv("BLINKLOGDIR");
  const std::filesystem::path home = named && *named ? named : folder;
  std::error_code unreachable;
  const std::string path =
      std::filesystem::exists(file, unreachable) ? file : (home / file).string();
  if (!std::filesystem::exists(path, unreachable)) refuseMissingTraceFile(file, home);

  std::string text;
  for (const Blinklog::Message& message : Blinklog::readTraceFile(path)) {
    text += Mox::join({timeOfDay(message.time), " ", message.level, " ", message.text, "\n"});
  }
  print(text);
}

}  // namespace Sim
