/*
 * Runs the simulated switch as a child process and changes or queries it through short-lived
 * clients of the same program. Each change is a JSON document that `save` writes to a file,
 * `spawn` hands to a client, and `finish` waits for. `start` and `stop` wrap the long-lived `run`
 * process, whose starting document is `state_`. Only `addVlans` replaces that document, so port
 * and member changes made later are not in what `restart` passes on.
 */
#include "KelpsimSwitch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>

namespace Bench {
namespace {

using Json = nlohmann::json;

Json portState(int port, const char* state) {
  Json document;
  document["bridging/topology/config"]["topoConfig"]["Mst0"]["topoPortConfig"][portName(port)]
          ["state"] = state;
  return document;
}

Json emptySwitch(const Scale& scale) {
  Json document;
  Json& status = document["hardware/kelp/system/status/kelp"];
  status = {{"fixedSystem", true},
            {"oldestFapInSystem", "jericho"},
            {"maxFapsInSystem", scale.faps},
            {"portMapValid", true},
            {"portMapVersionNumber", 1}};
  for (int fap = 0; fap < scale.faps; ++fap) {
    status["fap"][std::to_string(fap)] = {{"name", Mox::join({"Fap", fap})}, {"type", "jericho"}};
  }
  for (int port = 1; port <= scale.ports(); ++port) {
    // Port 200 is port 72 of chip 1, because numbering runs on across chips of 128 ports.
    status["portMap"][std::to_string(port)] = {{"intfName", portName(port)},
                                               {"fapId", port / Scale::portsPerFap},
                                               {"fapPortId", port % Scale::portsPerFap}};
    // Merging keeps the ports already in the topology, where an assignment at the shared path
    // would replace them.
    document.merge_patch(portState(port, "forwarding"));
  }
  return document;
}

Json allVlans(const Scale& scale) {
  const std::string range = Mox::join({"1-", scale.vlans});
  Json document;
  document["bridging/topology/config"]["vidToTopoMap"][range] = "Mst0";
  Json& members = document["bridging/config"]["vlanConfig"][range]["intf"];
  for (int port = 1; port <= scale.ports(); ++port) members[portName(port)] = true;
  return document;
}

}  // namespace

KelpsimSwitch::KelpsimSwitch(const Scale& scale) : scale_(scale) {
  Json document = emptySwitch(scale);
  // Dumped before the VLANs are merged in, so that the first start has none. Preparing all three
  // texts here also keeps `addVlans` and `restart` from building JSON while they are timed.
  state_ = document.dump();
  vlans_ = allVlans(scale).dump();
  document.merge_patch(allVlans(scale));
  stateWithVlans_ = document.dump();
  start();
}

KelpsimSwitch::~KelpsimSwitch() { stop(); }

void KelpsimSwitch::addVlans() {
  apply(vlans_);
  state_ = stateWithVlans_;
}

void KelpsimSwitch::blockedIs(int port, bool blocked) {
  apply(portState(port, blocked ? "discarding" : "forwarding").dump());
}

void KelpsimSwitch::memberIs(int vlan, int port, bool member) {
  Json document;
  // A null, rather than false, is what removes a key in a JSON merge patch.
  document["bridging/config"]["vlanConfig"][std::to_string(vlan)]["intf"][portName(port)] =
      member ? Json(true) : Json();
  apply(document.dump());
}

void KelpsimSwitch::restart() {
  stop();
  start();
}

// Waiting for the client to exit keeps the next `save` from removing the file while it is still
// needed.
void KelpsimSwitch::apply(const std::string& document) { finish(spawn({"apply", save(document)})); }

bool KelpsimSwitch::chipsHold(int vlan, int port) {
  Json chips = Json::parse(finish(spawn({"chips", std::to_string(vlan)})));
  // A missing chip or VLAN reads as null here, which iterates as empty, so the answer is false.
  const Json& ports =
      chips[std::to_string(port / Scale::portsPerFap)]["ihpVlan"][std::to_string(vlan)];
  return std::count(ports.begin(), ports.end(), port % Scale::portsPerFap) != 0;
}

double KelpsimSwitch::peakMegabytes() const {
  std::ifstream status(Mox::join({"/proc/", switch_.pid, "/status"}));
  // If the word never turns up, the stream has failed by the end of the loop and the assertion
  // below catches it. The kernel counts in units of 1024 bytes: 50000 becomes 51.2 MB.
  for (std::string word; status >> word && word != "VmHWM:";) {
  }
  double kibibytes = 0;
  MOX_ASSERT(status >> kibibytes);
  return kibibytes * 1024 / 1e6;
}

KelpsimSwitch::Process KelpsimSwitch::spawn(std::vector<std::string> arguments) const {
  arguments.insert(arguments.begin(),
                   std::filesystem::read_symlink("/proc/self/exe").replace_filename("kelpsim"));
  arguments.insert(arguments.end(), {"--dir", folder_.path() + "/switch"});
  // The pointers are taken only after both insertions, which may move the strings. The extra
  // element stays null and ends the list.
  std::vector<char*> argv(arguments.size() + 1);
  std::transform(arguments.begin(), arguments.end(), argv.begin(),
                 [](auto& a) { return a.data(); });

  int ends[2];
  // Close-on-exec keeps the child, and any later one, from inheriting these descriptors; the copy
  // made as its standard output stays open.
  MOX_ASSERT(pipe2(ends, O_CLOEXEC) == 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
  Process process{.pid = 0, .output = ends[0]};
  MOX_ASSERT(posix_spawn(&process.pid, argv[0], &actions, nullptr, argv.data(), environ) == 0);
  posix_spawn_file_actions_destroy(&actions);
  // While this end stayed open here, the read loop in `finish` would never see the end of the
  // output.
  close(ends[1]);
  return process;
}

std::string KelpsimSwitch::finish(const Process& process) {
  std::string output;
  char buffer[4096];
  // Drained before the wait, because a child blocked on a full pipe would never exit.
  for (ssize_t count = 0; (count = read(process.output, buffer, sizeof buffer)) > 0;) {
    output.append(buffer, static_cast<size_t>(count));
  }
  close(process.output);
  int status = -1;
  waitpid(process.pid, &status, 0);
  // Zero means a normal exit with code 0, so the `run` process must also end that way after
  // SIGTERM.
  MOX_ASSERT(status == 0, "kelpsim succeeds");
  return output;
}

std::string KelpsimSwitch::save(const std::string& document) const {
  std::string path = folder_.path() + "/document.json";
  std::filesystem::remove(path);  // Overwriting would make some file systems wait for the disk.
  // The temporary stream closes at the end of this statement, so the file is written out before
  // its path is returned.
  std::ofstream(path) << document;
  return path;
}

void KelpsimSwitch::start() {
  switch_ = spawn({"run", save(state_)});
  // Blocks until the first output, whatever its text. A child that ends without printing gives 0
  // and fails the assertion.
  char line[sizeof "ready"];
  MOX_ASSERT(read(switch_.output, line, sizeof line) > 0, "kelpsim becomes ready");
}

// Afterwards `switch_` names a reaped process and a closed descriptor, so only `start` or
// destruction may follow.
void KelpsimSwitch::stop() {
  kill(switch_.pid, SIGTERM);
  finish(switch_);
}

}  // namespace Bench
