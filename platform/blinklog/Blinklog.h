// Binary tracing: cheap enough to stay on in hot loops, and still there after a crash.
//
// A message stores its raw arguments in a mapped file and is formatted only when the file is read
// (see Reader.h). Its string literals aren't stored at all: they go into the file once, as the
// description of the call site. A message has at most six values; its texts share what the others
// leave of 48 bytes, and are cut to fit.
//
//   BLINK_TRACE(3, "Serving vlan ", vlan);   to the text trace and the binary trace
//   BLINK_LOG(3, "Completed vlan ", vlan);   to the binary trace alone
//   const Blinklog::BlockTimerMsg timer(__func__);
#pragma once

#include <atomic>
#include <cstring>

#include "blinklog/Format.h"
#include "fabra/IntfId.h"
#include "mox/EventLoop.h"
#include "mox/MappedFile.h"
#include "mox/Trace.h"

namespace Blinklog {

/// What a call site remembers of the file that has its description.
struct Site {
  U32 file = 0;
  U16 id = 0;
};

class TraceFile {
 public:
  TraceFile(const Mox::String8& path, const Sizes& sizes);

  template <class... Args>
  void write(Site& site, size_t level, const Args&... args) {
    constexpr size_t numbers = (size_t{isNumber<Args>} + ...);
    constexpr size_t texts = (size_t{isText<Args>} + ...);
    static_assert(numbers + texts <= Record::payloadBytes / sizeof(U64), "too many values");
    constexpr size_t textWidth =
        (Record::payloadBytes - numbers * sizeof(U64)) / std::max<size_t>(texts, 1);
    if (site.file != serial_) [[unlikely]] {
      describe(site, {describe(args, textWidth)...});
    }

    Ring& ring = rings_[level];
    Record* const record = ring.next;
    ring.next = record + 1 == ring.end ? ring.begin : record + 1;
    const U64 stamp = ++sequence_ << Record::idBits | site.id;
    // The fences keep the stores in this order, so that a crash leaves no half-written record.
    record->stamp = 0;
    std::atomic_signal_fence(std::memory_order_release);
    record->time = Mox::turnStartTime;
    [[maybe_unused]] U8* out = record->payload;
    (store(out, args, textWidth), ...);
    std::atomic_signal_fence(std::memory_order_release);
    record->stamp = stamp;
  }

 private:
  struct Ring {
    Record* begin;
    Record* end;
    Record* next;
  };
  struct Piece {
    const char* literal;
    Kind kind;
    size_t width;
  };

  template <class T>
  static constexpr Kind kindOf() {
    if constexpr (std::is_same_v<T, Fabra::IntfId>) return Kind::intf;
    if constexpr (std::is_same_v<T, Mox::Hex>) return Kind::hex;
    if constexpr (std::is_floating_point_v<T>) return Kind::real;
    if constexpr (std::is_signed_v<T>) return Kind::integer;
    if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) return Kind::natural;
    if constexpr (requires(T id) { id.value(); }) return Kind::natural;
    return Kind::text;
  }
  template <class T>
  static constexpr bool isNumber = kindOf<T>() != Kind::text;
  template <class T>
  static constexpr bool isText = !isNumber<T> && !std::is_array_v<T>;

  template <class T>
  static U64 rawOf(const T& value) {
    if constexpr (kindOf<T>() == Kind::intf) {
      return value.bits();
    } else if constexpr (kindOf<T>() == Kind::hex) {
      return value.value;
    } else if constexpr (kindOf<T>() == Kind::real) {
      return std::bit_cast<U64>(double{value});
    } else if constexpr (std::is_class_v<T>) {
      return value.value();
    } else {
      return static_cast<U64>(value);
    }
  }

  template <class T>
  static void store(U8*& out, const T& value, size_t textWidth) {
    if constexpr (isNumber<T>) {
      const U64 raw = rawOf(value);
      std::memcpy(out, &raw, sizeof raw);
      out += sizeof raw;
    } else if constexpr (isText<T> && std::is_convertible_v<T, std::string_view>) {
      const size_t length = std::string_view(value).copy(reinterpret_cast<char*>(out), textWidth);
      if (length < textWidth) out[length] = 0;
      out += textWidth;
    } else if constexpr (isText<T>) {
      store(out, Mox::toText(value), textWidth);
    }
  }

  template <class T>
  [[gnu::always_inline]] static Piece describe(const T& value, size_t textWidth) {
    if constexpr (std::is_array_v<T>) return {value, Kind::text, 0};
    return {nullptr, kindOf<T>(), isNumber<T> ? sizeof(U64) : textWidth};
  }
  [[gnu::cold]] void describe(Site& site, std::initializer_list<Piece> pieces);

  const Mox::MappedFile file_;
  const U32 serial_;
  std::array<Ring, levels> rings_{};
  U64 sequence_ = 0;
  size_t described_ = 0;
};

/// Null while binary tracing is off.
extern TraceFile* theTraceFile;

/// Starts binary tracing, unless it runs already. "%d" in the name becomes the process id. The file
/// lies in $BLINKLOGDIR, else in the default directory; one left by an earlier run gets the suffix
/// ".old". If it can't be made, that is logged and tracing stays off.
void initialize(std::string_view fileName, const Sizes& sizes);
void defaultDirectoryIs(const Mox::String8& directory);
void close();

/// Writes, at level 9, how many ticks of the processor's counter its block took.
class BlockTimerMsg {
 public:
  explicit BlockTimerMsg(const char* name);
  BlockTimerMsg(const BlockTimerMsg&) = delete;
  BlockTimerMsg& operator=(const BlockTimerMsg&) = delete;
  ~BlockTimerMsg();

 private:
  const char* const name_;
  const S64 start_;
};

}  // namespace Blinklog

#define BLINK_LOG(level, ...)                                                                     \
  do {                                                                                            \
    static constinit ::Blinklog::Site blinkSite;                                                  \
    if (::Blinklog::theTraceFile) ::Blinklog::theTraceFile->write(blinkSite, level, __VA_ARGS__); \
  } while (false)

#define BLINK_TRACE(level, ...)    \
  do {                             \
    MOX_TRACE(level, __VA_ARGS__); \
    BLINK_LOG(level, __VA_ARGS__); \
  } while (false)
