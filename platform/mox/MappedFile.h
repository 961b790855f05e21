// A file mapped into memory. What is stored in it survives the process, however that ends.
#pragma once

#include <span>

#include "mox/Basics.h"

namespace Mox {

class MappedFile {
 public:
  /// Maps `path` for writing. A missing or empty file becomes `size` zero bytes, private to the
  /// user. Raises an `Exception` that names the path if it can't, or if the file has another size.
  MappedFile(const String8& path, size_t size);
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  std::span<U8> bytes() const { return bytes_; }

 private:
  std::span<U8> bytes_;
};

}  // namespace Mox
