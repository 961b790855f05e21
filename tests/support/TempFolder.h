/*
 * Gives a test a folder of its own, which is removed with its contents when the object is
 * destroyed.
 */
#pragma once

#include <cstdlib>
#include <filesystem>

#include "mox/Error.h"

namespace Support {

/// A new, empty folder that goes with this object.
class TempFolder {
 public:
  TempFolder() {
    // `mkdtemp` replaces the X's in place, so `path_` then holds the real name.
    if (!mkdtemp(path_.data())) Mox::throwSystemException(path_);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    // A destructor mustn't throw, so the outcome of the removal is dropped.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::string& path() const { return path_; }

 private:
  std::string path_ = std::filesystem::temp_directory_path() / "kelptopo-XXXXXX";
};

}  // namespace Support
