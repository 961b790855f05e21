// The check is the agent's own. It stops the process at a bad mark, so it runs in a child.
#include "kelpsim/Region.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "kelpsim/control/Files.h"
#include "mox/Operations.h"
#include "region/AgentRegion.h"

namespace Sim {
namespace {

/// It lies beside the platform's library, as the agent's does, and stays loaded.
CheckAgentRegion& agentCheck() {
  Dl_info platform{};
  MOX_ASSERT(dladdr(reinterpret_cast<void*>(&Mox::newInstance), &platform));
  std::string path = platform.dli_fname;
  path.replace(path.rfind('/') + 1, path.npos, agentRegionLibrary);
  void* const library = dlopen(path.c_str(), RTLD_NOW);
  void* const check = library ? dlsym(library, checkAgentRegionName) : nullptr;
  if (!check) throw Mox::Exception(dlerror());
  return *reinterpret_cast<CheckAgentRegion*>(check);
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
  const std::string path = status.regionPath(agentRegionName);
  std::error_code missing;
  const auto bytes = std::filesystem::file_size(path, missing);
  if (missing || bytes == 0) return;
  if (bytes != status.regionSize()) {
    throw UnfitRegion(Mox::join({path, ": has ", bytes, " bytes, not ", status.regionSize()}));
  }
  CheckAgentRegion& check = agentCheck();
  inChild(path, [&] { check(path, status.regionSize(), box); });
}

}  // namespace Sim
