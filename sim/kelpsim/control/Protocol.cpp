/*
 * Turns requests and answers into bytes and back, for both ends of the control socket. Decoding a
 * request keeps no state between calls, so it takes everything received so far and starts over
 * until the request is whole. An answer is a mark and an error text sent in a single message, with
 * the output's descriptor beside it as ancillary data.
 */
#include "kelpsim/control/Protocol.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstring>

namespace Sim {
namespace {

constexpr std::string_view magic = "kelpsim1";
constexpr size_t largestRequest = largestFile + 64 * 1024;
constexpr size_t mostWords = 64;

constexpr char done = '+';
constexpr char failed = '-';
constexpr size_t largestAnswer = 1024;

[[noreturn]] void refuse() { throw Mox::Exception("not a request that this switch understands"); }

void appendSize(std::string& to, size_t size) {
  const auto number = static_cast<U32>(size);
  to.append(reinterpret_cast<const char*>(&number), sizeof number);
}

std::string_view take(std::string_view& from, size_t size) {
  if (from.size() < size) refuse();
  const std::string_view taken = from.substr(0, size);
  from.remove_prefix(size);
  return taken;
}

size_t takeSize(std::string_view& from) {
  // Copied, since the bytes may not be aligned for a U32. They are in the machine's own order,
  // which both ends share, as descriptors travel only between processes of one machine.
  U32 size = 0;
  std::memcpy(&size, take(from, sizeof size).data(), sizeof size);
  return size;
}

/// A message with room for one descriptor. It points into itself, and to `text`.
struct Message {
  explicit Message(std::string& text) : part{text.data(), text.size()} {
    header.msg_iov = &part;
    header.msg_iovlen = 1;
    header.msg_control = control.data();
    header.msg_controllen = control.size();
  }
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;

  iovec part;
  alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
  msghdr header{};
};

}  // namespace

std::string encodeRequest(const Words& words) {
  size_t size = 0;
  for (const std::string& word : words) size += sizeof(U32) + word.size();
  std::string request(magic);
  appendSize(request, size);
  for (const std::string& word : words) {
    appendSize(request, word.size());
    request += word;
  }
  return request;
}

std::optional<Words> decodeRequest(std::string_view received) {
  // Compares as much of the magic as has arrived, so "kel" may go on while "kex" is refused at
  // once.
  if (!magic.starts_with(received.substr(0, magic.size()))) refuse();
  if (received.size() < magic.size() + sizeof(U32)) return std::nullopt;
  take(received, magic.size());
  const size_t size = takeSize(received);
  // The size counts neither the magic nor itself: the words "show" and "x" make (4 + 4) + (4 + 1)
  // = 13. Bytes beyond it are refused, as a connection carries one request.
  if (size == 0 || size > largestRequest || received.size() > size) refuse();
  if (received.size() < size) return std::nullopt;

  Words words;
  while (!received.empty()) {
    if (words.size() == mostWords) refuse();
    const size_t wordSize = takeSize(received);
    words.emplace_back(take(received, wordSize));
  }
  return words;
}

void sendAnswer(const File& client, const Answer& answer) {
  std::string text = (answer.error.empty() ? done : failed) + answer.error;
  // The mark counts too, so that the message fits the buffer in `receiveAnswer`.
  text.resize(std::min(text.size(), largestAnswer));
  Message message(text);
  if (answer.output) {
    const int descriptor = answer.output->descriptor();
    cmsghdr* const rights = CMSG_FIRSTHDR(&message.header);
    rights->cmsg_level = SOL_SOCKET;
    rights->cmsg_type = SCM_RIGHTS;
    rights->cmsg_len = CMSG_LEN(sizeof descriptor);
    std::memcpy(CMSG_DATA(rights), &descriptor, sizeof descriptor);
  } else {
    // Otherwise sendmsg would find a control header of zeros and fail.
    message.header.msg_controllen = 0;
  }
  // Without MSG_NOSIGNAL, a client that has hung up would cost the switch a SIGPIPE.
  sendmsg(client->descriptor(), &message.header, MSG_DONTWAIT | MSG_NOSIGNAL);
}

std::optional<Answer> receiveAnswer(const File& connection) {
  std::string text(largestAnswer, '\0');
  Message message(text);
  const ssize_t size = TEMP_FAILURE_RETRY(recvmsg(connection->descriptor(), &message.header, 0));
  if (size <= 0) return std::nullopt;
  if (message.header.msg_flags & MSG_CTRUNC) throw Mox::Exception("the output was lost on its way");

  // Skips the mark: a lone "+" has size 1 and leaves an empty error, which means success.
  Answer answer{.error = text.substr(1, static_cast<size_t>(size) - 1), .output = nullptr};
  if (const cmsghdr* const rights = CMSG_FIRSTHDR(&message.header)) {
    int descriptor = -1;
    std::memcpy(&descriptor, CMSG_DATA(rights), sizeof descriptor);
    answer.output = opened(descriptor, "output");
  }
  return answer;
}

}  // namespace Sim
