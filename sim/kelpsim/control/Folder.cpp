/*
 * Claims a directory for one process through a lock on its open descriptor, then puts a control
 * socket in it; `connectToSwitch` is the client's way to that socket. The constructor's steps
 * build on each other: the open descriptor carries the checks, the lock and the removal of an old
 * socket.
 */
#include "kelpsim/control/Folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

namespace Sim {
namespace {

constexpr const char* socketName = "control.sock";

/// Calls `bind` or `connect`. An address is short, so a long path goes by way of the open folder.
int reach(decltype(connect) operation, const File& socket, const std::string& path,
          const File& folder) {
  // The rest of `sun_path` is zero, which ends the name, as `copy` adds no null. Hence `>=` below:
  // on Linux the field has 108 bytes, so a name of 107 fits and one of 108 takes the detour.
  sockaddr_un address{.sun_family = AF_UNIX, .sun_path = {}};
  std::string name = Mox::join({path, "/", socketName});
  if (name.size() >= sizeof address.sun_path) {
    name = Mox::join({"/proc/self/fd/", folder->descriptor(), "/", socketName});
  }
  name.copy(address.sun_path, name.size());
  return operation(socket->descriptor(), reinterpret_cast<sockaddr*>(&address), sizeof address);
}

}  // namespace

Folder::Folder(std::string path) : path_(std::move(path)) {
  // Everything that this process creates, the socket included, is for its user alone.
  umask(S_IRWXG | S_IRWXO);
  std::error_code error;
  std::filesystem::create_directories(path_, error);
  if (error) throw Mox::Exception(path_ + ": " + error.message());
  folder_ = opened(open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), path_);
  makePrivate();
  // Must come before `listen`, which removes the socket it finds: without the lock, that could be
  // the socket of a running switch. If this throws, the destructor doesn't run, so that socket
  // stays.
  lock();
  listen();
}

// The lock is still held here, since `folder_` is closed after this body, so the socket removed
// isn't that of a successor.
Folder::~Folder() { unlinkat(folder_->descriptor(), socketName, 0); }

void Folder::makePrivate() const {
  struct stat status {};
  if (fstat(folder_->descriptor(), &status) != 0) Mox::throwSystemException(path_);
  if (status.st_uid != geteuid()) throw Mox::Exception(path_ + ": belongs to another user");

  // A folder that serves other ends as well keeps its permissions.
  if (std::filesystem::is_empty(path_) && !(status.st_mode & S_ISVTX)) {
    // Keeps the owner's bits alone, so 0755 becomes 0700. An empty folder with the sticky bit
    // isn't changed but goes to the test below.
    if (fchmod(folder_->descriptor(), status.st_mode & S_IRWXU)) Mox::throwSystemException(path_);
  } else if (status.st_mode & (S_IWGRP | S_IWOTH)) {
    throw Mox::Exception(path_ + ": other users can write to this folder");
  }
}

void Folder::lock() const {
  // A switch that was killed a moment ago holds the lock until the kernel has cleared it away.
  constexpr int attempts = 50;
  // The 50th failure raises the error without another wait, so a folder in use is reported after
  // 49 pauses of 10 ms, about half a second.
  for (int attempt = 1; flock(folder_->descriptor(), LOCK_EX | LOCK_NB) != 0; ++attempt) {
    if (errno != EWOULDBLOCK) Mox::throwSystemException(path_);
    if (attempt == attempts) {
      throw Mox::Exception(path_ +
                           ": is in use by a running switch; stop it, or name another folder with "
                           "--dir");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void Folder::listen() {
  const std::string name = Mox::join({path_, "/", socketName});
  controlSocket_ = opened(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0), name);
  // A socket file left by a killed switch would make `bind` fail, so it goes first; that there is
  // none is no error.
  if ((unlinkat(folder_->descriptor(), socketName, 0) != 0 && errno != ENOENT) ||
      reach(bind, controlSocket_, path_, folder_) != 0 ||
      ::listen(controlSocket_->descriptor(), SOMAXCONN) != 0) {
    Mox::throwSystemException(name);
  }
}

File Folder::scratchFile() const {
  std::string name = path_ + "/output.XXXXXX";
  // `mkostemp` writes the chosen name into the string, and `unlink` needs that name.
  File file = opened(mkostemp(name.data(), O_CLOEXEC), path_);
  unlink(name.c_str());
  return file;
}

File connectToSwitch(const std::string& folder) {
  File connection = opened(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0), "socket");
  const int descriptor = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  const File held = descriptor < 0 ? nullptr : opened(descriptor, folder);
  if (held && reach(connect, connection, folder, held) == 0) return connection;
  // `errno` is from either the `open` or the `connect`. ENOENT means that the folder or its socket
  // doesn't exist, ECONNREFUSED that nobody listens on the socket any more.
  if (errno != ENOENT && errno != ECONNREFUSED) Mox::throwSystemException(folder);
  throw Mox::Exception(folder +
                       ": no switch is running; start one with kelpsim run FILE, or name the "
                       "folder of one with --dir");
}

}  // namespace Sim
