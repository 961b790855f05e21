/*
 * Gets the steps of a run onto standard error when the process dies. The constructor registers the
 * journal in `current` and installs the handlers; these write its text, the obituary and the
 * cause, and let the signal take its usual course.
 */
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

struct Death {
  int signal;
  std::string_view words;
};
constexpr Death deaths[] = {
    {SIGABRT, " of an abort (SIGABRT)"},
    {SIGBUS, " of a bus error (SIGBUS)"},
    {SIGFPE, " of an arithmetic error (SIGFPE)"},
    {SIGILL, " of an illegal instruction (SIGILL)"},
    {SIGSEGV, " of a segmentation fault (SIGSEGV)"},
};

/// Only what may be called in a signal handler.
void say(std::string_view text) { std::ignore = write(STDERR_FILENO, text.data(), text.size()); }

void lastWords(std::string_view cause) {
  if (!current) return;
  say(current->text());
  say("\n");
  say(current->obituary());
  say(cause);
  say("\n");
}

void die(int signal) {
  for (const Death& death : deaths) {
    if (death.signal == signal) lastWords(death.words);
  }
  // With the default action back, the raise ends the process by the same signal and doesn't lead
  // into this handler again.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

// The obituary is composed now, since a signal handler mustn't allocate memory.
Journal::Journal(U32 seed)
    : text_(Mox::join({"The steps of seed ", seed, ":"})),
      obituary_(Mox::join({"Seed ", seed, " died"})) {
  current = this;
  std::signal(SIGABRT, die);
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers catch the other signals, and say why.
  __sanitizer_set_death_callback([] { lastWords(" in a sanitizer"); });
#else
  for (const Death& death : deaths) std::signal(death.signal, die);
#endif
}

Journal::~Journal() { current = nullptr; }

}  // namespace Simulation
