#pragma once

#include <cstdlib>
#include <filesystem>

#include "mox/Error.h"

namespace Bench {

/// A new, empty folder that goes with this object.
struct Folder {
  Folder() {
    if (!mkdtemp(path.data())) Mox::throwSystemException(path);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }

  std::string path = std::filesystem::temp_directory_path() / "kelpbench-XXXXXX";
};

}  // namespace Bench
