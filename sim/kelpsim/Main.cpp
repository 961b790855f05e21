// The command line of kelpsim. Whatever goes wrong ends here, as one line and a status of 1.
#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>

#include "kelpsim/Commands.h"

namespace {

class CommandLine {
 public:
  CommandLine() {
    addFolderOption(app_);
    app_.require_subcommand(0, 1);

    CLI::App& run = command("run", "Start a switch from a state document, and stay with it",
                            "run examples/jericho.json --trace TopoSchan=4");
    operand(run, "FILE", "The state document").required();
    run.add_option("--trace", traces_, "Send text traces up to that level to standard error")
        ->type_name("FACILITY=LEVEL")
        ->allow_extra_args(false);

    operand(command("apply", "Merge documents into the state, and wait until the agent is idle",
                    "apply examples/join-lag.json"),
            "FILE", "One or more documents; - is standard input")
        .required();
    operand(command("get", "Print an entity of the state database", "get bridging/config"), "PATH",
            "The entity's path")
        .required();
    operand(command("chips", "Print what the chips hold", "chips 10"), "VLAN", "Only this VLAN");
    operand(
        command("command", "Send the agent a diagnostic command", "command ShowPlatformVlan,10"),
        "TEXT", "The command")
        .required();

    CLI::App& call = command("call", "Call an operation of the agent, and wait until it is idle",
                             "call agentSm doVerify");
    operand(call, "OBJECT", "agentSm, vlanMappingXactSm or subIntfSm").required();
    operand(call, "OPERATION", "The operation's name").required();
    call.add_option("ARG", arguments_, "Its arguments");

    operand(command("blinklog", "Print a binary trace file as text",
                    "blinklog .kelpsim/KelpTopo-1234.blg"),
            "FILE", "The file; also sought in $BLINKLOGDIR, or else in DIR")
        .required();
    app_.footer(examples_);
  }

  void execute(int argc, char** argv) {
    try {
      app_.parse(argc, argv);
    } catch (const CLI::Success& help) {
      app_.exit(help);
      return;
    }
    if (app_.get_subcommands().empty()) throw std::runtime_error("no command; see kelpsim --help");

    const std::string name = app_.get_subcommands().front()->get_name();
    if (name == "run") return Sim::runSwitch(folder_, Sim::readInput(operands_[0]), traces_);
    if (name == "blinklog") return Sim::printTraceFile(folder_, operands_[0]);

    std::vector<std::string> request{name};
    if (name == "apply") {
      Sim::InputFile input = Sim::readInput(operands_[0]);
      request.push_back(std::move(input.name));
      request.push_back(std::move(input.text));
    } else {
      request.insert(request.end(), operands_.begin(), operands_.end());
      request.insert(request.end(), arguments_.begin(), arguments_.end());
    }
    Sim::ask(folder_, request);
  }

 private:
  static std::string defaultFolder() {
    const char* const named = std::getenv("KELPSIM_DIR");
    return named && *named ? named : ".kelpsim";
  }

  void addFolderOption(CLI::App& app) {
    app.add_option("--dir", folder_, "The switch's folder (default: $KELPSIM_DIR, else .kelpsim)")
        ->type_name("DIR");
  }

  CLI::App& command(const char* name, const char* purpose, const std::string& example) {
    CLI::App& command = *app_.add_subcommand(name, purpose);
    addFolderOption(command);
    command.footer("Example:\n  kelpsim " + example);
    examples_ += "\n  kelpsim " + example;
    return command;
  }

  CLI::Option& operand(CLI::App& command, const char* name, const char* meaning) {
    const auto keep = [this](const std::string& text) { operands_.push_back(text); };
    return *command.add_option_function<std::string>(name, keep, meaning)->type_name("");
  }

  CLI::App app_{"Runs the KelpTopo agent on a simulated switch.", "kelpsim"};
  std::string examples_ = "Examples:";
  std::string folder_ = defaultFolder();
  std::vector<std::string> operands_;
  std::vector<std::string> arguments_;
  std::vector<std::string> traces_;
};

/// A message may quote a document, which must neither break the line nor drive the terminal.
std::string oneLine(std::string text) {
  constexpr size_t longest = 600;
  if (text.size() > longest) text.replace(longest, text.npos, "...");
  std::replace_if(
      text.begin(), text.end(), [](unsigned char c) { return std::iscntrl(c); }, '?');
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    CommandLine().execute(argc, argv);
    return EXIT_SUCCESS;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", oneLine(error.what()).c_str());
    return EXIT_FAILURE;
  }
}
