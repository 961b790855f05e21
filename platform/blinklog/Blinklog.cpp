#include "blinklog/Blinklog.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>

#include "mox/Log.h"

namespace Blinklog {
namespace {

Mox::LogHandle noTraceFileEvent({
    .name = "BLINKLOG_NO_TRACE_FILE",
    .severity = Mox::Severity::error,
    .format = "Binary tracing is off: %s",
    .explanation = "The binary trace file could not be made.",
    .action = "Make the directory writable, or name another in BLINKLOGDIR.",
});

Mox::String8 defaultDirectory = ".";
std::unique_ptr<TraceFile> traceFile;
U32 filesOpened = 0;

size_t fileSize(const Sizes& sizes) {
  return ringsOffset + 1024 * std::accumulate(sizes.begin(), sizes.end(), size_t{0});
}

Mox::String8 pathOf(std::string_view fileName) {
  Mox::String8 name(fileName);
  if (const size_t at = name.find("%d"); at != name.npos) {
    name.replace(at, 2, std::to_string(getpid()));
  }
  const char* const directory = std::getenv("BLINKLOGDIR");
  return (directory && *directory ? directory : defaultDirectory) + "/" + name;
}

/// Timers stand in code that runs for every VLAN, and the system's clocks stall the processor.
S64 ticks() {
#if defined(__x86_64__) || defined(__i386__)
  return static_cast<S64>(__builtin_ia32_rdtsc());
#else
  return std::chrono::steady_clock::now().time_since_epoch().count();
#endif
}

}  // namespace

TraceFile* theTraceFile = nullptr;

TraceFile::TraceFile(const Mox::String8& path, const Sizes& sizes)
    : file_(path, fileSize(sizes)), serial_(++filesOpened) {
  const FileHeader header{.magic = FileHeader::expectedMagic, .ringKiB = sizes, .unused = {}};
  std::memcpy(file_.bytes().data(), &header, sizeof header);

  auto* next = reinterpret_cast<Record*>(file_.bytes().data() + ringsOffset);
  for (size_t level = 0; level < levels; ++level) {
    MOX_ASSERT(sizes[level] > 0);
    rings_[level] = {
        .begin = next, .end = next + sizes[level] * (1024 / sizeof(Record)), .next = next};
    next = rings_[level].end;
  }
}

void TraceFile::describe(Site& site, std::initializer_list<Piece> pieces) {
  Mox::String8 description;
  for (const Piece& piece : pieces) {
    if (piece.literal) {
      description += piece.literal;
    } else {
      description += {argumentMark, static_cast<char>(piece.kind), static_cast<char>(piece.width)};
    }
  }
  // A library that is loaded again describes its sites again, and shouldn't use up the space.
  char* const area = reinterpret_cast<char*>(file_.bytes().data() + sizeof(FileHeader));
  description += '\0';
  size_t offset = std::string_view(area, described_).find(description);
  if (offset == description.npos) {
    MOX_ASSERT(described_ + description.size() <= descriptionBytes);
    offset = described_;
    described_ += description.copy(area + offset, description.size());
  }
  site = {.file = serial_, .id = static_cast<U16>(offset)};
}

void initialize(std::string_view fileName, const Sizes& sizes) {
  if (theTraceFile) return;
  const Mox::String8 path = pathOf(fileName);
  try {
    if (std::rename(path.c_str(), (path + ".old").c_str()) != 0 && errno != ENOENT) {
      Mox::throwSystemException(path);
    }
    traceFile = std::make_unique<TraceFile>(path, sizes);
    theTraceFile = traceFile.get();
  } catch (const Mox::Exception& error) {
    noTraceFileEvent.log(error.what());
  }
}

void defaultDirectoryIs(const Mox::String8& directory) { defaultDirectory = directory; }

void close() {
  theTraceFile = nullptr;
  traceFile.reset();
}

BlockTimerMsg::BlockTimerMsg(const char* name) : name_(name), start_(theTraceFile ? ticks() : 0) {}

BlockTimerMsg::~BlockTimerMsg() {
  if (start_ != 0) BLINK_LOG(9, name_, " took ", ticks() - start_, " ticks");
}

}  // namespace Blinklog
