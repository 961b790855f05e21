// The folder of one switch, and the control socket in it.
#pragma once

#include "kelpsim/control/Files.h"

namespace Sim {

/// Holds a folder for one `run`. The claim ends with the process, however that ends.
class Folder {
 public:
  /// Creates the folder if need be, and listens on a new control socket. Raises a `Mox::Exception`
  /// if the folder is in use, isn't the user's own or can't be written.
  explicit Folder(std::string path);
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder();

  const std::string& path() const { return path_; }
  const File& controlSocket() const { return controlSocket_; }
  /// A file without a name, which goes with its last descriptor.
  File scratchFile() const;

 private:
  void makePrivate() const;
  void lock() const;
  void listen();

  const std::string path_;
  File folder_;
  File controlSocket_;
};

/// Raises a `Mox::Exception` if no switch is running in the folder.
File connectToSwitch(const std::string& folder);

}  // namespace Sim
