/*
 * Runs the kelpsim program as a child process and collects its exit status and output. Standard
 * input, output and error are files named 0, 1 and 2 in a folder of the process, so a test can
 * read the output while the child still runs. `start` keeps one long-lived `run` in `running` and
 * waits for its ready line. Other commands are short processes that are waited for, and find the
 * switch through the same `--dir`.
 */
#include "system/kelpsim/Kelpsim.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <fstream>
#include <thread>

namespace Support {
namespace {

/// False if `condition` doesn't come true in far more time than it should take.
bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace

// A file that can't be opened gives an empty string. `awaitOutput` relies on this, as the child
// may not have created its output yet.
std::string contentsOf(const std::string& path) {
  std::ostringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

std::string example(const std::string& name) { return contentsOf(EXAMPLES "/" + name + ".json"); }

Process::Process(const Arguments& arguments, const std::string& input) {
  std::vector<const char*> argv{EMULATOR, KELPSIM};
  // An empty EMULATOR is dropped, so that kelpsim itself is the program to execute.
  if (*argv.front() == '\0') argv.erase(argv.begin());
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  // Written and closed before the fork, so the child finds its whole input.
  std::ofstream(files_.path() + "/0") << input;

  id_ = fork();
  MOX_ASSERT(id_ >= 0);
  if (id_ != 0) return;
  // If the test dies, the child is killed too rather than left running.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    const std::string path = files_.path() + "/" + std::to_string(stream);
    // The opened descriptor closes on exec, but the copy that `dup2` makes doesn't inherit that
    // flag and stays open.
    dup2(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600), stream);
  }
  execvp(argv.front(), const_cast<char**>(argv.data()));
  // Reached only if `execvp` fails. `_exit` leaves the buffers and exit handlers copied from the
  // test alone.
  _exit(127);
}

Process::~Process() {
  if (!hasEnded()) stop(SIGKILL);
}

bool Process::hasEnded() {
  int status = 0;
  // A child can be reaped only once, so its status is kept. An exit gives its code, a signal its
  // negative number: SIGKILL gives -9.
  if (!status_ && waitpid(id_, &status, WNOHANG) == id_) {
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  return status_.has_value();
}

bool Process::awaitOutput(const std::string& text) {
  // The whole output must equal the text. A child that has ended gives false even if it printed
  // it.
  return eventually([&] { return hasEnded() || contentsOf(files_.path() + "/1") == text; }) &&
         !hasEnded();
}

Outcome Process::wait() {
  EXPECT_TRUE(eventually([&] { return hasEnded(); })) << "kelpsim hangs";
  return {status_.value_or(-1), contentsOf(files_.path() + "/1"), contentsOf(files_.path() + "/2")};
}

Outcome Process::stop(int signal) {
  // An ended child has been reaped and its id may belong to another process, so no signal is sent.
  if (!hasEnded()) kill(id_, signal);
  return wait();
}

void Kelpsim::TearDown() {
  if (!running) return;
  const Outcome outcome = running->stop(SIGTERM);
  // SIGTERM must lead to an orderly exit: death by the signal would give -15.
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
}

void Kelpsim::start(const std::string& document) {
  running.emplace(Arguments{"run", "--dir", folder, "-"}, document);
  // If the switch ends early or never gets ready, its own error text becomes the exception's
  // message.
  if (!running->awaitOutput("ready\n")) throw Mox::Exception(running->stop(SIGKILL).err);
}

Outcome Kelpsim::kelpsim(Arguments arguments, const std::string& input) const {
  arguments.insert(arguments.end(), {"--dir", folder});
  return Process(arguments, input).wait();
}

std::string Kelpsim::ask(const Arguments& arguments, const std::string& input) const {
  Outcome outcome = kelpsim(arguments, input);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
  // Also strips blanks inside strings, so expected replies must be written without them.
  std::erase_if(outcome.out, [](char c) { return c == ' ' || c == '\n'; });
  return outcome.out;
}

void Kelpsim::expectRefusal(const Arguments& arguments, const std::string& input,
                            const std::string& reason) const {
  const Outcome outcome = kelpsim(arguments, input);
  EXPECT_EQ(outcome.status, 1) << reason;
  EXPECT_EQ(outcome.out, "");
  EXPECT_THAT(outcome.err, testing::HasSubstr(reason));
  // The first newline must be the last character.
  EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "not one line: " << outcome.err;
}

}  // namespace Support
