/*
 * Vets each call against a fixed table of objects, operations and arguments, so that a bad one is
 * refused here with a message for the user and doesn't reach the agent. `callAgent` finds the
 * operation, checks the number of arguments, then each by itself, then all together, and hands
 * them to the box last. `callSynopsis` writes the help from the same table, so that an entry added
 * there is both accepted and described.
 */
#include "kelpsim/control/Calls.h"

#include "kelpsim/documents/Paths.h"
#include "kelpsim/documents/Scalars.h"

namespace Sim {
namespace {

// `takes` serves twice: as the description in the help, and in the refusal that `check` builds, as
// in "THRESHOLD takes 0 to 65535, not x".
struct Argument {
  const char* name;
  /// As the user reads it.
  std::string takes;
  /// Raises a `Mox::Exception` unless the operation takes `text`.
  std::function<void(const std::string& text)> check;
};

// `checkAll` runs after the count and each argument have passed, so it may index and parse them
// without tests of its own.
struct Operation {
  const char* name;
  std::vector<Argument> arguments;
  /// Raises a `Mox::Exception` for arguments that won't go together. May be null.
  std::function<void(const Words&)> checkAll;
};

struct Object {
  const char* name;
  std::vector<Operation> operations;
};

/// Reads the text as the agent reads an argument of that type.
template <class T>
void readAs(const std::string& text) {
  // The value is dropped; what counts is whether the parser raises an error. The type sets the
  // range, so `readAs<U16>` refuses 65536.
  Mox::fromText<T>(text);
}

// Joins with commas, and with `last` before the final name: a, b and c with " or " give "a, b or
// c". A single name stands alone, and no names give "".
std::string listed(const std::vector<std::string>& names, const char* last) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == names.size() ? last : ", ") + names[i];
  }
  return text;
}

Argument reason() {
  // Static, so that the lambda can use the list without a capture after this function has
  // returned.
  static const std::vector<std::string> reasons{"flushTypeUnknown", "flushTypeFdbFlush",
                                                "flushTypeHwUpdate", "flushTypeNonGen2PlusPort"};
  return {"REASON", listed(reasons, " or "), [](const std::string& text) {
            if (std::find(reasons.begin(), reasons.end(), text) == reasons.end()) {
              // This text isn't shown: `check` catches the exception and writes its own message
              // from `takes`.
              throw Mox::Exception(text);
            }
          }};
}

/// The agent takes a flush of everything for a fault of its own, and would stop.
void refuseFlushOfEverything(const Words& arguments) {
  // Both must be open for a refusal: 0 with "" is refused, while 0 with Po1, or 5 with "", goes
  // through.
  if (Mox::parseInteger(arguments[0]) == 0 && arguments[1].empty()) {
    throw Mox::Exception("a flush needs a VLAN or an interface");
  }
}

// The table is built at the first call and then kept, so the references that `operationNamed`
// returns into it stay good. Its order is that of the help and of the lists in error messages.
const std::vector<Object>& objects() {
  static const Argument threshold{"THRESHOLD", "0 to 65535", readAs<U16>};
  static const Operation doVerify{"doVerify", {}, nullptr};
  static const std::vector<Object> all{
      {"agentSm",
       {doVerify,
        {"thresholdForFlushPortIs", {threshold}, nullptr},
        {"thresholdForFlushVlanIs", {threshold}, nullptr},
        {"processFlushRequest",
         {{"VLAN", "0 for all, or 1 to 4094", readAs<Bridging::VlanIdOrNone>},
          {"INTERFACE", R"(an interface such as Ethernet1 or Po1, or "" for all)",
           readAs<Fabra::IntfId>},
          reason()},
         refuseFlushOfEverything}}},
      {"vlanMappingXactSm", {doVerify}},
      {"subIntfSm", {doVerify}},
  };
  return all;
}

template <class T>
std::vector<std::string> namesOf(const std::vector<T>& all) {
  std::vector<std::string> names;
  names.reserve(all.size());
  for (const T& one : all) names.emplace_back(one.name);
  return names;
}

// Looks for the object first, so that the error can list either the objects there are or the
// operations of the one that was found.
const Operation& operationNamed(const std::string& object, const std::string& operation) {
  const auto& all = objects();
  const auto found =
      std::find_if(all.begin(), all.end(), [&](const Object& one) { return one.name == object; });
  if (found == all.end()) {
    throw Mox::Exception("no such object; there are " + listed(namesOf(all), " and "));
  }
  for (const Operation& candidate : found->operations) {
    // One side is a `std::string`, so this compares the text and not the pointers.
    if (candidate.name == operation) return candidate;
  }
  const std::vector<std::string> names = namesOf(found->operations);
  throw Mox::Exception("no such operation; " + object + " has " +
                       (names.size() == 1 ? "only " + names[0] : listed(names, " and ")));
}

// The count comes first, because the loop and `checkAll` index the arguments without looking at
// the size.
void check(const Operation& operation, const Words& arguments) {
  const size_t wanted = operation.arguments.size();
  if (arguments.size() != wanted) {
    std::string names;
    for (const Argument& argument : operation.arguments) names += std::string(" ") + argument.name;
    // With no argument for a threshold this reads "takes THRESHOLD, not 0 arguments"; with two for
    // doVerify, "takes no arguments, not 2".
    throw Mox::Exception(wanted == 0
                             ? Mox::join({"takes no arguments, not ", arguments.size()})
                             : Mox::join({"takes", names, ", not ", arguments.size(),
                                          arguments.size() == 1 ? " argument" : " arguments"}));
  }
  for (size_t i = 0; i < wanted; ++i) {
    const Argument& argument = operation.arguments[i];
    try {
      argument.check(arguments[i]);
    } catch (const Mox::Exception&) {
      const std::string& text = arguments[i];
      // An empty argument is shown as a pair of quotes, as the message would otherwise end in
      // nothing.
      throw Mox::Exception(Mox::join(
          {argument.name, " takes ", argument.takes, ", not ", text.empty() ? R"("")" : text}));
    }
  }
  if (operation.checkAll) operation.checkAll(arguments);
}

}  // namespace

std::string callSynopsis() {
  std::string operations = "Operations:";
  std::string arguments = "Arguments:";
  std::vector<std::string> described;
  for (const Object& object : objects()) {
    for (const Operation& operation : object.operations) {
      operations += Mox::join({"\n  ", object.name, " ", operation.name});
      for (const Argument& argument : operation.arguments) {
        operations += std::string(" ") + argument.name;
        // An argument is described where its name first comes up, so two arguments that share a
        // name must also take the same values.
        if (std::find(described.begin(), described.end(), argument.name) != described.end()) {
          continue;
        }
        described.emplace_back(argument.name);
        // Pads the name to 11 columns: THRESHOLD, with 9 letters, gets two spaces. A name of 11 or
        // more would leave no gap.
        arguments += Mox::format("\n  %-11s%s", argument.name, argument.takes.c_str());
      }
    }
  }
  return operations + "\n\n" + arguments;
}

void callAgent(Box& box, const std::string& object, const std::string& operation,
               const Words& arguments) {
  // Comes before the box is asked, so a mistyped call is reported as such even while the agent has
  // yet to start.
  check(operationNamed(object, operation), arguments);
  try {
    // The table already knows this object, so a "no such object" from the box is taken to mean
    // that the agent hasn't built it yet. The test depends on the exact wording of that error; any
    // other range error is passed on unchanged.
    box.call(object, operation, arguments);
  } catch (const Mox::RangeException& error) {
    // The agent offers its machines once it has built them.
    if (error.what() != "no such object: " + object) throw;
    throw Mox::Exception(notStarted(box.database().kelpStatus));
  }
}

std::string notStarted(const Hardware::Kelp::Status& box) {
  std::vector<std::string> wanted;
  if (!box.portMapValid()) wanted.emplace_back("portMapValid true");
  if (box.portMapVersionNumber() == 0) wanted.emplace_back("a portMapVersionNumber above 0");
  // Both settings are in place, so there is nothing for the user to set.
  if (wanted.empty()) return "the agent has not started yet";
  return Mox::join({"the agent has not started, as it waits for ", listed(wanted, " and "), " in ",
                    systemStatusPath, "; set ", wanted.size() == 1 ? "it" : "them",
                    " with kelpsim apply"});
}

}  // namespace Sim
