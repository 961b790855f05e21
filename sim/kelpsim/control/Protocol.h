// What goes over the control socket: one request and one answer for each connection.
//
// A request is a magic word, its size, and a list of words, each with its size in front; the first
// names the command. An answer is one short message, and any output is in a file whose descriptor
// travels with it. So the switch never waits for a client to read, and keeps no output in memory.
#pragma once

#include <optional>
#include <vector>

#include "kelpsim/control/Files.h"

namespace Sim {

using Words = std::vector<std::string>;

/// Room for a document that spells out every port of a full switch in every VLAN.
inline constexpr size_t largestFile = 128 * 1024 * 1024;

std::string encodeRequest(const Words& words);
/// None while `received` is just the start of a request. Raises a `Mox::Exception` if it can't be.
std::optional<Words> decodeRequest(std::string_view received);

struct Answer {
  /// Empty when the thing was done.
  std::string error;
  /// Null when there is none.
  File output;
};

/// Never waits; a client that has gone gets nothing.
void sendAnswer(const File& client, const Answer& answer);
/// None if the switch hangs up instead.
std::optional<Answer> receiveAnswer(const File& connection);

}  // namespace Sim
