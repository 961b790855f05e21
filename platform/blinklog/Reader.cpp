#include "blinklog/Reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>

#include "blinklog/Format.h"
#include "fabra/IntfId.h"
#include "mox/Error.h"

namespace Blinklog {
namespace {

Mox::String8 argumentText(Kind kind, std::string_view bytes) {
  U64 raw = 0;
  bytes.copy(reinterpret_cast<char*>(&raw), sizeof raw);
  switch (kind) {
    case Kind::natural: return Mox::toText(raw);
    case Kind::integer: return Mox::toText(static_cast<S64>(raw));
    case Kind::hex: return Mox::toText(Mox::hex(raw));
    case Kind::real: return Mox::toText(std::bit_cast<double>(raw));
    case Kind::intf: return Fabra::IntfId::fromBits(static_cast<U32>(raw)).stringValue();
    case Kind::text: return Mox::String8(bytes.substr(0, bytes.find('\0')));
  }
  return "?";
}

/// The file may be damaged, so no width in it is trusted.
Mox::String8 messageText(std::string_view description, const Record& record) {
  std::string_view payload(reinterpret_cast<const char*>(record.payload), sizeof record.payload);
  Mox::String8 text;
  for (size_t i = 0; i < description.size() && description[i] != '\0'; ++i) {
    if (description[i] != argumentMark || i + 2 >= description.size()) {
      text += description[i];
      continue;
    }
    const auto kind = static_cast<Kind>(description[++i]);
    const std::string_view bytes = payload.substr(0, static_cast<U8>(description[++i]));
    text += argumentText(kind, bytes);
    payload.remove_prefix(bytes.size());
  }
  return text;
}

}  // namespace

std::vector<Message> readTraceFile(const Mox::String8& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) Mox::throwSystemException(path);
  const auto read = [&](void* into, std::streamsize bytes) {
    if (!file.read(static_cast<char*>(into), bytes)) {
      throw Mox::Exception(path + ": not a binary trace file, or cut short");
    }
  };

  FileHeader header{};
  read(&header, sizeof header);
  if (header.magic != FileHeader::expectedMagic) {
    throw Mox::Exception(path + ": not a binary trace file");
  }
  Mox::String8 descriptions(descriptionBytes, '\0');
  read(descriptions.data(), descriptionBytes);

  std::vector<Message> messages;
  for (U32 level = 0; level < levels; ++level) {
    for (U64 left = U64{header.ringKiB[level]} * 1024 / sizeof(Record); left > 0; --left) {
      Record record{};
      read(&record, sizeof record);
      if (record.stamp == 0) continue;
      const auto description =
          std::string_view(descriptions).substr(static_cast<U16>(record.stamp));
      messages.push_back({.sequence = record.stamp >> Record::idBits,
                          .time = record.time,
                          .level = level,
                          .text = messageText(description, record)});
    }
  }
  std::sort(messages.begin(), messages.end(),
            [](const Message& a, const Message& b) { return a.sequence < b.sequence; });
  return messages;
}

}  // namespace Blinklog
