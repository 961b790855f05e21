// The check is the agent's own. It stops the process at a bad mark, and stamps the marks once they
// are all good, so it runs in a child of its own, on a private copy of the region's pages.
#include "kelpsim/Region.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "completion/ShadowLayout.h"
#include "kelpsim/control/Files.h"
#include "types/Constants.h"
#include "writer/ShadowBlock.h"

namespace Sim {
namespace {

using Hardware::KelpTopo::Constants;
using Hardware::KelpTopo::ShadowBlock;
using Hardware::KelpTopo::ShadowLayout;
using Hardware::KelpTopo::ShadowSizes;

/// The agent names its region after itself.
constexpr const char* regionName = "KelpTopo";

/// Maps the file's pages over the region again, so that what is written stays in this process.
void keepPrivate(FrescoLib::FrescoMemory& memory, const std::string& path) {
  const std::span<U8> bytes = memory.view(0, memory.size());
  const File file = opened(open(path.c_str(), O_RDONLY | O_CLOEXEC), path);
  if (mmap(bytes.data(), bytes.size(), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_FIXED,
           file->descriptor(), 0) == MAP_FAILED) {
    Mox::throwSystemException(path);
  }
}

/// What the agent checks as it starts: the main client's blocks at the start of the region, and
/// the writer's block behind them.
void checkAsTheAgent(const std::string& path, U32 size, const Hardware::Kelp::Status& box) {
  const auto memory = Mox::make<FrescoLib::FrescoMemory>(regionName);
  memory->doMap(path, size);
  keepPrivate(*memory, path);
  const auto constants = Mox::make<Constants>(Mox::Ptr<const Hardware::Kelp::Status>(&box));
  const ShadowLayout main{.base = 0, .sizes = ShadowSizes(*constants)};
  main.check(*memory);
  const auto hwShadow = Mox::make<SchanAccel::HwShadow>("vlanTablesShadow");
  ShadowBlock::layOut(*hwShadow, *constants, box, *memory, main.totalBytes());
}

/// The text of the assertion that a process reported as it stopped, else all that it said.
std::string assertionIn(const std::string& said) {
  constexpr std::string_view before = "Assertion `";
  constexpr std::string_view after = "' failed.";
  const size_t begin = said.find(before);
  const size_t end = said.rfind(after);
  if (begin == said.npos || end == said.npos || end < begin) return said;
  return said.substr(begin + before.size(), end - begin - before.size());
}

/// Runs `check` in a child, and raises the error or the assertion at which it stopped.
void inChild(const std::string& path, const std::function<void()>& check) {
  std::array<int, 2> ends{};
  if (pipe2(ends.data(), O_CLOEXEC) != 0) Mox::throwSystemException("pipe");
  const File reading = opened(ends[0], "pipe");
  File writing = opened(ends[1], "pipe");
  const pid_t child = fork();
  if (child < 0) Mox::throwSystemException("fork");
  if (child == 0) {
    // Its assertion is a verdict, not a fault that needs a core dump.
    prctl(PR_SET_DUMPABLE, 0);
    dup2(writing->descriptor(), STDERR_FILENO);
    try {
      check();
    } catch (const std::exception& error) {
      std::fputs(error.what(), stderr);
      _exit(EXIT_FAILURE);
    }
    _exit(EXIT_SUCCESS);
  }
  writing = nullptr;
  std::string said;
  for (std::string_view piece; !(piece = readSome(reading->descriptor(), "pipe")).empty();) {
    said += piece;
  }
  int status = 0;
  if (TEMP_FAILURE_RETRY(waitpid(child, &status, 0)) != child) Mox::throwSystemException("wait");
  if (WIFEXITED(status) && WEXITSTATUS(status) == EXIT_SUCCESS) return;
  if (WIFEXITED(status)) throw Mox::Exception(said);
  if (WTERMSIG(status) != SIGABRT) {
    throw Mox::Exception(Mox::join({path, ": its check ended by signal ", WTERMSIG(status)}));
  }
  throw UnfitRegion(path + ": is damaged or of another box (" + assertionIn(said) + ")");
}

}  // namespace

void checkAgentRegion(const Fresco::Status& status, const Hardware::Kelp::Status& box) {
  const std::string path = status.regionPath(regionName);
  std::error_code missing;
  const auto bytes = std::filesystem::file_size(path, missing);
  if (missing || bytes == 0) return;
  if (bytes != status.regionSize()) {
    throw UnfitRegion(Mox::join({path, ": has ", bytes, " bytes, not ", status.regionSize()}));
  }
  inChild(path, [&] { checkAsTheAgent(path, status.regionSize(), box); });
}

}  // namespace Sim
