/*
 * Opens or creates a file, brings an empty one to the wanted size, and maps it as shared memory
 * until the destructor unmaps it.
 */
#include "mox/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mox/EventLoop.h"

namespace Mox {

MappedFile::MappedFile(const String8& path, size_t size) {
  const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (descriptor < 0) throwSystemException(path);
  // Closes the descriptor on return and on an exception; the mapping stays valid without it.
  const FileDescriptor closer(descriptor);

  const auto wanted = static_cast<off_t>(size);
  struct stat status {};
  if (fstat(descriptor, &status) != 0) throwSystemException(path);
  if (status.st_size == 0) {
    if (ftruncate(descriptor, wanted) != 0) throwSystemException(path);
  } else if (status.st_size != wanted) {
    throw Exception(join({path, ": has ", status.st_size, " bytes, not ", size}));
  }

  // MAP_SHARED carries writes to the file; a private mapping would lose them.
  void* const address = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
  if (address == MAP_FAILED) throwSystemException(path);
  bytes_ = {static_cast<U8*>(address), size};
}

MappedFile::~MappedFile() { munmap(bytes_.data(), bytes_.size()); }

}  // namespace Mox
