// A region of persistent memory. It starts as zeros, keeps every byte however the process ends, and
// can be read by devices at its bus address. An access that doesn't lie wholly inside the region
// raises a range error and changes nothing; before `localMemoryReady` the region has no bytes.
#pragma once

#include <optional>

#include "dmamem/DmaMem.h"
#include "mox/Entity.h"
#include "mox/MappedFile.h"

namespace FrescoLib {

class FrescoMemory : public Mox::Entity {
 public:
  struct Notifiee : Mox::Notifiee {
    virtual void onLocalMemoryReady() {}
  };

  using Entity::Entity;

  MOX_ATTRIBUTE(localMemoryReady, LocalMemoryReady, bool);

  /// Maps the file that holds the region, once, and makes the region ready (see MappedFile.h).
  void doMap(const Mox::String8& path, U32 size);

  U32 size() const { return static_cast<U32>(bytes_.size()); }
  /// Where devices find byte 0.
  U32 busAddress() const;

  /// The mapped bytes themselves, valid as long as this object. They may have any alignment.
  std::span<U8> view(U32 offset, U32 length) { return checked(offset, length); }
  std::span<const U8> view(U32 offset, U32 length) const { return checked(offset, length); }

  void doRead(U32 offset, void* buffer, U32 length) const;
  void doWrite(U32 offset, const void* buffer, U32 length);
  void doSet(U32 offset, U8 value, U32 length);
  /// The two ranges may overlap.
  void doCopy(U32 toOffset, U32 fromOffset, U32 length);

 private:
  std::span<U8> checked(U32 offset, U32 length) const {
    if (U64{offset} + length > bytes_.size()) throwOutside(offset, length);
    return bytes_.subspan(offset, length);
  }
  [[noreturn, gnu::cold]] void throwOutside(U32 offset, U32 length) const;

  std::optional<Mox::MappedFile> file_;
  std::optional<DmaMem::Window> window_;
  std::span<U8> bytes_;
};

}  // namespace FrescoLib
