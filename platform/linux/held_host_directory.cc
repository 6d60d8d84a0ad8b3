#include "platform/linux/held_host_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "dos/dos_path.h"
#include "platform/linux/directory_listing.h"
#include "platform/linux/host_errors.h"
#include "platform/linux/linux_file_system.h"
#include "platform/linux/read_only_file.h"
#include "platform/listed_search.h"

namespace tessaryn::platform {
namespace {

// Far deeper than any tree a path can name: a walk up that has not met the
// host root by then has met something else.
constexpr int kMaxWalkUp = 4096;

bool sameDirectory(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

int openHostDirectory(const std::string& path) {
  return ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

int hostDirectoryLiesInside(int directoryFd, int topFd, bool& inside) {
  inside = false;
  struct stat top, here;
  if (fstat(topFd, &top) != 0 || fstat(directoryFd, &here) != 0) return errno;
  int current = -1;  // the directory reached; directoryFd itself at first
  int error = 0;
  for (int step = 0; step < kMaxWalkUp; ++step) {
    if (sameDirectory(here, top)) {
      inside = true;
      break;
    }
    const int parent = ::openat(current < 0 ? directoryFd : current, "..",
                                O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat above;
    if (parent < 0 || fstat(parent, &above) != 0) {
      error = errno;
      if (parent >= 0) ::close(parent);
      break;
    }
    if (current >= 0) ::close(current);
    current = parent;
    // The host root is its own "..": nothing above it.
    if (sameDirectory(above, here)) break;
    here = above;
  }
  if (current >= 0) ::close(current);
  return error;
}

HeldHostDirectory::~HeldHostDirectory() { ::close(fd_); }

std::unique_ptr<DirectorySearch> HeldHostDirectory::findFirst(std::string_view pattern,
                                                              std::uint8_t attributes,
                                                              dos::DosError& error) {
  if (!dos::isPlainName(pattern)) {
    error = dos::kPathNotFound;
    return nullptr;
  }
  std::vector<DirEntry> entries;
  error = listHeldDirectory(fd_, pattern, attributes, entries, files_.names_, &files_.times_);
  if (error) return nullptr;
  return std::make_unique<ListedSearch>(std::move(entries));
}

dos::DosError HeldHostDirectory::find(std::string_view name, std::string& hostName,
                                      struct stat& status) const {
  hostName = files_.names_.toHost(name);
  if (fstatat(fd_, hostName.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) return dos::kSuccess;
  if (errno != ENOENT) return dosErrorFromErrno(errno, HostOperation::OpenFile);
  // A name that differs only in letter case is the same name to DOS; of
  // two such, the first in byte order, as a lookup by path takes it.
  const int readable = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* directory = readable >= 0 ? fdopendir(readable) : nullptr;
  if (!directory) {
    const int error = errno;
    if (readable >= 0) ::close(readable);
    return dosErrorFromErrno(error, HostOperation::OpenFile);
  }
  const HostNames& names = files_.names_;
  const std::string wanted = names.folded(dos::withoutTrailingDot(name));
  hostName.clear();
  while (const dirent* entry = readdir(directory)) {
    const std::string candidate = entry->d_name;
    if (names.folded(names.toDos(candidate)) == wanted && (hostName.empty() || candidate < hostName))
      hostName = candidate;
  }
  closedir(directory);
  if (hostName.empty()) return dos::kFileNotFound;
  if (fstatat(fd_, hostName.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
    return dosErrorFromErrno(errno, HostOperation::OpenFile);
  return dos::kSuccess;
}

dos::DosError HeldHostDirectory::open(std::string_view name, FileHandle& handle,
                                      FileIdentity& identity) {
  if (!dos::isPlainName(name)) return dos::kPathNotFound;
  std::string hostName;
  struct stat status;
  if (dos::DosError error = find(name, hostName, status)) return error;
  // As openMessage opens a message: without blocking (a FIFO put in its
  // place opens and reads nothing).
  const int fd = ::openat(fd_, hostName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return dosErrorFromErrno(errno, HostOperation::OpenFile);
  if (fstat(fd, &status) != 0) {
    const int error = errno;
    ::close(fd);
    return dosErrorFromErrno(error, HostOperation::OpenFile);
  }
  identity = FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                          static_cast<std::uint64_t>(status.st_ino)};
  handle = files_.adoptReadOnly(fd);
  return dos::kSuccess;
}

dos::DosError HeldHostDirectory::liesInside(const HeldDirectory& top, bool& inside) {
  inside = false;
  const auto* held = dynamic_cast<const HeldHostDirectory*>(&top);
  if (!held) return dos::kInvalidFunction;
  if (const int failure = hostDirectoryLiesInside(fd_, held->fd_, inside)) {
    inside = false;
    return dosErrorFromErrno(failure, HostOperation::OpenDirectory);
  }
  return dos::kSuccess;
}

dos::DosError HeldHostDirectory::erase(std::string_view name, const FileIdentity& judged) {
  if (!dos::isPlainName(name)) return dos::kPathNotFound;
  std::string hostName;
  struct stat status;
  if (dos::DosError error = find(name, hostName, status)) return error;
  if (S_ISDIR(status.st_mode)) return dos::kAccessDenied;
  // The file judged is known as the listing knew it: a link by what it
  // leads to.
  struct stat followed = status;
  if (S_ISLNK(status.st_mode) && fstatat(fd_, hostName.c_str(), &followed, 0) != 0)
    followed = status;
  if (FileIdentity{static_cast<std::uint64_t>(followed.st_dev),
                   static_cast<std::uint64_t>(followed.st_ino)} != judged)
    return dos::kFileNotFound;
  // DOS erases no read-only file. A symbolic link has no such bit of its
  // own: it goes, whatever it leads to, and what it leads to stays.
  if (!S_ISLNK(status.st_mode) && isReadOnlyHostFileAt(fd_, hostName)) return dos::kAccessDenied;
  if (unlinkat(fd_, hostName.c_str(), 0) != 0) return dosErrorFromErrno(errno, HostOperation::OpenFile);
  files_.resolver_.forgetDirectoryAt(fd_);
  return dos::kSuccess;
}

}  // namespace tessaryn::platform
