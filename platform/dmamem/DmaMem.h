// Memory that devices can reach. A device knows memory only by its 32-bit bus address, and reaches
// nothing but the windows that are open at that moment.
#pragma once

#include <span>

#include "mox/PtrInterface.h"

namespace DmaMem {

/// Where the regions of `dmamem_alloc` lie from now on, each as a mapped file. Without a folder
/// there can be none.
void folderIs(const Mox::String8& folder);

/// Gives some bytes a bus address, never 0, for as long as it lives.
class Window {
 public:
  explicit Window(std::span<U8> bytes);
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  ~Window();

  U32 busAddress() const { return busAddress_; }

 private:
  const U32 busAddress_;
};

/// The bytes at a bus address. Raises a range error unless they all lie in one window.
std::span<U8> resolve(U32 busAddress, U64 length);

/// Keeps the region that `dmamem_alloc` put at `busAddress` for the holder alone: until it lets go,
/// allocating the same name again gives another region. Raises a range error if there is none.
Mox::Ptr<Mox::PtrInterface> pin(U32 busAddress);

}  // namespace DmaMem

/// The bus address of the region `name` with `size` bytes, or 0 if there can be none. A region is
/// never freed by its user; the next allocation of its name takes it over, contents and all.
U32 dmamem_alloc(const char* name, U32 size);

/// The process's address of byte `offset` of an allocated region; null unless the region has
/// `length` bytes there (0 is all the rest). Every mapping is writable, whatever is asked for.
void* dmamem_map(const char* name, int writable, U32 offset, U32 length);
