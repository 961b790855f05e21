// Drives the built kelpsim as a user would: every command, and the switch, is a process of its own.
#pragma once

#include <optional>

#include "support/Checks.h"

namespace Support {

using Arguments = std::vector<std::string>;

std::string contentsOf(const std::string& path);
std::string example(const std::string& name);

struct Outcome {
  /// The exit status, or minus the signal that ended the process.
  int status;
  std::string out;
  std::string err;
};

/// One kelpsim. It is killed if it outlives this object.
class Process {
 public:
  Process(const Arguments& arguments, const std::string& input);
  ~Process();

  pid_t id() const { return id_; }
  /// False if it ends instead.
  bool awaitOutput(const std::string& text);
  Outcome wait();
  Outcome stop(int signal);

 private:
  bool hasEnded();

  const TempFolder files_;
  pid_t id_ = 0;
  std::optional<int> status_;
};

class Kelpsim : public testing::Test {
 protected:
  /// A switch that is still running must stop cleanly.
  void TearDown() override;

  void start(const std::string& document);
  Outcome kelpsim(Arguments arguments, const std::string& input = "") const;
  /// Expects success, and returns the output without its white space.
  std::string ask(const Arguments& arguments, const std::string& input = "") const;
  void apply(const std::string& documents) const { ask({"apply", "-"}, documents); }
  /// Expects a failure with one line that contains `reason`.
  void expectRefusal(const Arguments& arguments, const std::string& input,
                     const std::string& reason) const;

  const TempFolder home;
  std::string folder = home.path() + "/switch";
  std::optional<Process> running;
};

}  // namespace Support
