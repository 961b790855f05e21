// The commands of kelpsim, after the command line has been taken apart. Each raises an exception,
// whose text is for the user, unless the thing was done.
#pragma once

#include <string>
#include <vector>

namespace Sim {

struct InputFile {
  /// For messages.
  std::string name;
  std::string text;
};

/// "-" is standard input.
InputFile readInput(const std::string& path);

/// Runs a switch until SIGINT or SIGTERM. Each of `traces` reads FACILITY=LEVEL.
void runSwitch(const std::string& folder, InputFile state, const std::vector<std::string>& traces);

/// Has the switch in `folder` serve a request, and prints its output.
void ask(const std::string& folder, const std::vector<std::string>& request);

void printTraceFile(const std::string& folder, const std::string& file);

}  // namespace Sim
