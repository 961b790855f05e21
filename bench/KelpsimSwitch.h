// The same switch as `LocalSwitch`, but as a `kelpsim run` process that is driven with `kelpsim
// apply`. So each change also pays for starting a client, and a restart for loading the state.
#pragma once

#include <sys/types.h>

#include <vector>

#include "Scale.h"
#include "support/TempFolder.h"

namespace Bench {

class KelpsimSwitch {
 public:
  explicit KelpsimSwitch(const Scale& scale);
  ~KelpsimSwitch();

  void addVlans();
  void blockedIs(int port, bool blocked);
  void memberIs(int vlan, int port, bool member);
  void restart();
  void apply(const std::string& document);

  bool chipsHold(int vlan, int port);
  /// The peak resident memory of the running switch.
  double peakMegabytes() const;

 private:
  struct Process {
    pid_t pid;
    int output;
  };

  Process spawn(std::vector<std::string> arguments) const;
  static std::string finish(const Process& process);
  std::string save(const std::string& document) const;
  void start();
  void stop();

  const Scale scale_;
  const Support::TempFolder folder_;
  /// The document that the next `run` starts from.
  std::string state_;
  std::string vlans_;
  std::string stateWithVlans_;
  Process switch_{};
};

}  // namespace Bench
