// The command line of kelpsim. Whatever goes wrong ends here, as one line and a status of 1.
#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>

#include "kelpsim/Commands.h"
#include "kelpsim/control/Calls.h"

namespace {

std::string spaced(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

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
    command("command", "Send the agent a diagnostic command", "command ShowPlatformVlan,10 detail")
        .add_option("TEXT", words_, "The command; words given apart are joined by a space")
        ->type_name("")
        ->required();

    CLI::App& call = command("call", "Call an operation of the agent, and wait until it is idle",
                             "call agentSm doVerify");
    operand(call, "OBJECT", "agentSm, vlanMappingXactSm or subIntfSm").required();
    operand(call, "OPERATION", "The operation's name").required();
    call.add_option("ARG", arguments_, "Its arguments");
    call.footer(Sim::callSynopsis() + "\n\n" + call.get_footer());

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
    } catch (const CLI::ParseError& error) {
      throw std::runtime_error(explained(error));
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
    } else if (name == "command") {
      request.push_back(spaced(words_));
    } else {
      request.insert(request.end(), operands_.begin(), operands_.end());
      request.insert(request.end(), arguments_.begin(), arguments_.end());
    }
    Sim::ask(folder_, request);
  }

 private:
  /// Says what is wrong, with the words in the order of the command line, and where help is.
  std::string explained(const CLI::ParseError& error) const {
    const std::vector<CLI::App*> chosen = app_.get_subcommands();
    const bool extra = dynamic_cast<const CLI::ExtrasError*>(&error);
    // Words that no command takes are left to the whole command line.
    const bool ofCommand = !chosen.empty() && (!extra || chosen.front()->remaining_size() > 0);
    const CLI::App& where = ofCommand ? *chosen.front() : app_;
    const std::string help =
        ofCommand ? "kelpsim " + where.get_name() + " --help" : "kelpsim --help";
    const std::vector<std::string> words = where.remaining();
    if (!extra || words.empty()) return std::string(error.what()) + "; see " + help;

    if (ofCommand || words.front().starts_with('-')) {
      return "not expected: " + spaced(words) + "; see " + help;
    }
    std::string names;
    const auto all = app_.get_subcommands([](const CLI::App*) { return true; });
    for (const CLI::App* command : all) {
      names += (names.empty() ? "" : command == all.back() ? " and " : ", ") + command->get_name();
    }
    return words.front() + ": no such command; there are " + names + "; see " + help;
  }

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
  std::vector<std::string> words_;
  std::vector<std::string> traces_;
};

/// A message may quote a document, which must neither break the line nor drive the terminal.
std::string oneLine(std::string text) {
  // Room for a list of all the paths, after a wrong one.
  constexpr size_t longest = 1000;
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
