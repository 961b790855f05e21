#include "system/simulation/Journal.h"

#include <unistd.h>

#include <csignal>
#include <tuple>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/common_interface_defs.h>
#endif

namespace Simulation {
namespace {

const Journal* current = nullptr;

void lastWords() {
  if (!current) return;
  std::ignore = write(STDERR_FILENO, current->text().data(), current->text().size());
  std::ignore = write(STDERR_FILENO, "\n", 1);
}

void die(int signal) {
  lastWords();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

Journal::Journal(U32 seed) : text_(Mox::join({"The steps of seed ", seed, ":"})) {
  current = this;
  std::signal(SIGABRT, die);
#ifdef __SANITIZE_ADDRESS__
  __sanitizer_set_death_callback(lastWords);
#else
  std::signal(SIGSEGV, die);
#endif
}

Journal::~Journal() { current = nullptr; }

}  // namespace Simulation
