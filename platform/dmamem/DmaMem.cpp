#include "dmamem/DmaMem.h"

#include <cstdio>
#include <map>

#include "mox/Error.h"
#include "mox/MappedFile.h"
#include "mox/Text.h"

namespace DmaMem {
namespace {

constexpr U64 pageBytes = 4096;
constexpr U64 busBytes = U64{1} << 32;

class Region;

struct Bus {
  Mox::String8 folder;
  std::map<U32, std::span<U8>> windows;
  /// Declared last, because a region closes its window when it goes.
  std::map<Mox::String8, Mox::Ptr<Region>> regions;
};

Bus& bus() {
  static Bus bus;
  return bus;
}

/// The lowest place for `size` bytes that leaves a free page on either side, or 0. The gaps make an
/// access that overruns one window an error, not an access to the next.
U32 findPlace(U64 size) {
  U64 place = pageBytes;
  for (const auto& [address, bytes] : bus().windows) {
    if (place + size + pageBytes <= address) break;
    place = ((U64{address} + bytes.size()) / pageBytes + 2) * pageBytes;
  }
  return place + size <= busBytes ? static_cast<U32>(place) : 0;
}

class Region : public Mox::PtrInterface {
 public:
  Region(const Mox::String8& path, U32 size) : file(path, size) {}

  const Mox::MappedFile file;
  const std::span<U8> bytes = file.bytes();
  const Window window{bytes};
};

}  // namespace

void folderIs(const Mox::String8& folder) {
  bus().folder = folder;
  bus().regions.clear();
}

Window::Window(std::span<U8> bytes) : busAddress_(findPlace(bytes.size())) {
  if (busAddress_ == 0) {
    Mox::throwRangeException(Mox::join({"no room on the bus for ", bytes.size(), " bytes"}));
  }
  bus().windows.emplace(busAddress_, bytes);
}

Window::~Window() { bus().windows.erase(busAddress_); }

std::span<U8> resolve(U32 busAddress, U64 length) {
  const auto& windows = bus().windows;
  if (const auto next = windows.upper_bound(busAddress); next != windows.begin()) {
    const auto& [start, bytes] = *std::prev(next);
    const size_t offset = busAddress - start;
    if (offset <= bytes.size() && length <= bytes.size() - offset) {
      return bytes.subspan(offset, static_cast<size_t>(length));
    }
  }
  Mox::throwRangeException(
      Mox::join({"no memory for ", length, " bytes at bus address 0x", Mox::hex(busAddress)}));
}

Mox::Ptr<Mox::PtrInterface> pin(U32 busAddress) {
  for (const auto& [name, region] : bus().regions) {
    if (region->window.busAddress() == busAddress) return region;
  }
  Mox::throwRangeException(Mox::join({"no DMA region at bus address 0x", Mox::hex(busAddress)}));
}

}  // namespace DmaMem

U32 dmamem_alloc(const char* name, U32 size) {
  if (DmaMem::bus().folder.empty() || size == 0 || DmaMem::findPlace(size) == 0) return 0;
  auto& regions = DmaMem::bus().regions;
  const auto old = regions.find(name);
  const bool reusable =
      old != regions.end() && old->second->references() == 1 && old->second->bytes.size() == size;
  if (!reusable) {
    // A new file, because the holder of the old region keeps the old one.
    const Mox::String8 path = Mox::join({DmaMem::bus().folder, "/", name, ".dma"});
    std::remove(path.c_str());
    regions.insert_or_assign(name, Mox::make<DmaMem::Region>(path, size));
  }
  return regions.at(name)->window.busAddress();
}

void* dmamem_map(const char* name, int /*writable*/, U32 offset, U32 length) {
  const auto& regions = DmaMem::bus().regions;
  const auto region = regions.find(name);
  if (region == regions.end()) return nullptr;
  const std::span<U8> bytes = region->second->bytes;
  return offset < bytes.size() && length <= bytes.size() - offset ? &bytes[offset] : nullptr;
}
