#include "platform/linux/linux_file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/host_file_system.h"
#include "platform/linux/directory_listing.h"
#include "platform/linux/directory_lock.h"
#include "platform/linux/held_host_directory.h"
#include "platform/linux/host_errors.h"
#include "platform/listed_search.h"
#include "platform/linux/mount_table.h"
#include "platform/linux/read_only_file.h"
#include "platform/linux/share_locks.h"
#include "platform/linux/threaded_read_ahead.h"

namespace tessaryn::platform {
namespace {

// Opens without blocking (a FIFO must not hang the run), then accepts only
// what a DOS program could open as a file: not a directory, FIFO or socket.
// `status` is the opened file's.
dos::DosError openHostFile(int directoryFd, const std::string& path, int flags, mode_t mode, int& fd,
                      struct stat& status) {
  fd = ::openat(directoryFd, path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
  if (fd < 0) return dosErrorFromErrno(errno, HostOperation::OpenFile);
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode) || S_ISFIFO(status.st_mode) ||
      S_ISSOCK(status.st_mode)) {
    ::close(fd);
    fd = -1;
    return dos::kAccessDenied;
  }
  // Non-blocking means nothing for a regular file; a device reads and
  // writes blocking, as DOS does. The open set no other status flag.
  if (!S_ISREG(status.st_mode)) fcntl(fd, F_SETFL, 0);
  return dos::kSuccess;
}

dos::DosError openHostFile(const std::string& path, int flags, mode_t mode, int& fd) {
  struct stat status;
  return openHostFile(AT_FDCWD, path, flags, mode, fd, status);
}

std::string readWholeFile(const std::string& path) {
  std::string text;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  char buffer[4096];
  for (;;) {
    ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fd);
  return text;
}

// rename() without replacing an existing `to`. Falls back to link + unlink
// where the file system lacks RENAME_NOREPLACE, and to a look before the
// rename where it lacks hard links too.
int renameNoReplace(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return 0;
  }
  if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return errno;
  struct stat status;
  if (lstat(to.c_str(), &status) == 0) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

LinuxFileSystem::LinuxFileSystem(std::vector<const DriveMappings*> drives, std::string mountTable,
                                 HostNames names)
    : resolver_(std::move(drives), names), names_(names), mountTable_(std::move(mountTable)) {}

LinuxFileSystem::~LinuxFileSystem() {
  for (auto& [handle, open] : files_) ::close(open.fd);
}

const LinuxFileSystem::OpenFile* LinuxFileSystem::file(FileHandle handle) const {
  auto found = files_.find(handle);
  return found == files_.end() ? nullptr : &found->second;
}

dos::DosError LinuxFileSystem::open(std::string_view path, FileAccess access, FileSharing sharing,
                               FileHandle& handle) {
  // Sharing locks need a descriptor that can read, so a write-only handle
  // is opened for both where the file allows it.
  int fd = -1;
  int flags = access == FileAccess::Read ? O_RDONLY : O_RDWR;
  struct stat status;
  auto openAt = [&](int directoryFd, const std::string& hostPath) {
    dos::DosError error = openHostFile(directoryFd, hostPath, flags, 0, fd, status);
    if (error == dos::kAccessDenied && access == FileAccess::Write)
      error = openHostFile(directoryFd, hostPath, O_WRONLY, 0, fd, status);
    return error;
  };
  if (dos::DosError error = openFound(path, openAt)) return error;
  // A device read as a file never ends (/dev/zero) or waits for a keyboard
  // (/dev/tty): the mail system's files and list files are never devices.
  if (access == FileAccess::Read && (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))) {
    ::close(fd);
    return dos::kAccessDenied;
  }
  if (dos::DosError shared = acquireSharing(fd, access, sharing)) {
    ::close(fd);
    return shared;
  }
  handle = fd;
  files_[fd] = OpenFile{fd, access};
  return dos::kSuccess;
}

template <typename OpenAt>
dos::DosError LinuxFileSystem::openFound(std::string_view path, OpenAt openAt) {
  // The name as given first: it is the file when it is there (relative to
  // its directory when the resolver holds that open). Only a name that is
  // not there is looked up again, letter case aside, by its whole path.
  HostLocation location;
  dos::DosError error = resolver_.resolveDirectory(path, location);
  if (error == dos::kSuccess) {
    error = location.directoryFd >= 0 ? openAt(location.directoryFd, location.name)
                                      : openAt(AT_FDCWD, location.path);
  }
  if (error != dos::kSuccess) {
    const int triedIn = location.directoryFd;
    const std::string tried = location.name;
    if (dos::DosError lookup = resolver_.resolve(path, location)) return lookup;
    if (!location.exists) return dos::kFileNotFound;
    // The name is at its path but was not in the held directory: that one
    // was removed or replaced meanwhile.
    if (triedIn >= 0 && location.name == tried) resolver_.closeHeldDirectory();
    error = openAt(AT_FDCWD, location.path);
  }
  return error;
}

dos::DosError LinuxFileSystem::openMessage(std::string_view path, FileHandle& handle) {
  // No status check: the open cannot block (a FIFO swapped in meanwhile
  // opens and reads nothing; a directory fails at the read), and a device
  // is not among what a search lists as a file with data. No sharing
  // markers either (see FileSystem::openMessage): two fcntl calls a
  // message, and on NFS a round trip each that also drops the file's
  // cached pages; a whole-file read lock another program holds there would
  // hide the message's header.
  int fd = -1;
  auto openAt = [&fd](int directoryFd, const std::string& hostPath) {
    fd = ::openat(directoryFd, hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    return fd < 0 ? dosErrorFromErrno(errno, HostOperation::OpenFile) : dos::kSuccess;
  };
  if (dos::DosError error = openFound(path, openAt)) return error;
  handle = fd;
  files_[fd] = OpenFile{fd, FileAccess::Read};
  return dos::kSuccess;
}

std::unique_ptr<ReadAhead> LinuxFileSystem::startReadAhead(const ReadAheadExtent& extent) {
  auto readAhead = std::make_unique<ThreadedReadAhead>(resolver_, extent);
  if (readAhead->threads() == 0) return nullptr;
  return readAhead;
}

dos::DosError LinuxFileSystem::create(std::string_view path, FileSharing sharing, FileHandle& handle,
                                 std::string_view permissionsFrom) {
  HostLocation location;
  if (dos::DosError error = resolver_.resolve(path, location)) return error;

  mode_t mode = 0666;  // the umask decides
  bool exactMode = false;
  if (!permissionsFrom.empty()) {
    exactMode = true;
    mode = 0600;
    HostLocation model;
    struct stat status;
    if (resolver_.resolve(permissionsFrom, model) == dos::kSuccess && model.exists &&
        stat(model.path.c_str(), &status) == 0) {
      mode = status.st_mode & 07777;
    }
  }

  // A file made private to the user is never written through a symbolic
  // link, and a link of any kind (dangling, to a directory, a loop) must not
  // block it: the link itself goes, never what it leads to.
  if (exactMode && location.exists) {
    struct stat link;
    if (lstat(location.path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      if (unlink(location.path.c_str()) != 0) return dosErrorFromErrno(errno, HostOperation::OpenFile);
      resolver_.forgetDirectory(location.directory);
      location.exists = false;
    }
  }

  // Never truncate before the sharing mode is granted: another instance may
  // hold the file deny-all.
  int fd = -1;
  bool isNew = false;
  dos::DosError error = dos::kSuccess;
  if (!location.exists) {
    error = openHostFile(location.path, O_RDWR | O_CREAT | O_EXCL, mode, fd);
    isNew = error == dos::kSuccess;
    if (error == dos::kAccessDenied && errno == EEXIST) error = dos::kSuccess;  // raced; reopen
  }
  // A link that appeared meanwhile is refused: the file it leads to would
  // be emptied.
  const int reopen = O_RDWR | (exactMode ? O_NOFOLLOW : 0);
  if (!isNew && !error) error = openHostFile(location.path, reopen, 0, fd);
  if (error) return error;
  if (isNew) resolver_.forgetDirectory(location.directory);

  if (dos::DosError shared = acquireSharing(fd, FileAccess::ReadWrite, sharing)) {
    ::close(fd);
    return shared;
  }
  if (!isNew && ftruncate(fd, 0) != 0) {
    dos::DosError truncated = dosErrorFromErrno(errno, HostOperation::Write);
    ::close(fd);
    return truncated;
  }
  if (isNew && exactMode) fchmod(fd, mode);
  handle = fd;
  files_[fd] = OpenFile{fd, FileAccess::ReadWrite};
  return dos::kSuccess;
}

dos::DosError LinuxFileSystem::read(FileHandle handle, std::span<std::uint8_t> buffer,
                               std::size_t& bytesRead) {
  bytesRead = 0;
  const OpenFile* open = file(handle);
  if (!open) return dos::kInvalidHandle;
  if (open->access == FileAccess::Write) return dos::kAccessDenied;
  while (bytesRead < buffer.size()) {
    ssize_t count = ::read(open->fd, buffer.data() + bytesRead, buffer.size() - bytesRead);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return dosErrorFromErrno(errno, HostOperation::Read);
    if (count == 0) break;
    bytesRead += static_cast<std::size_t>(count);
  }
  return dos::kSuccess;
}

dos::DosError LinuxFileSystem::write(FileHandle handle, std::span<const std::uint8_t> data,
                                std::size_t& bytesWritten) {
  bytesWritten = 0;
  const OpenFile* open = file(handle);
  if (!open) return dos::kInvalidHandle;
  if (open->access == FileAccess::Read) return dos::kAccessDenied;
  while (bytesWritten < data.size()) {
    ssize_t count = ::write(open->fd, data.data() + bytesWritten, data.size() - bytesWritten);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return dosErrorFromErrno(errno, HostOperation::Write);
    if (count == 0) return dos::kDiskFull;
    bytesWritten += static_cast<std::size_t>(count);
  }
  return dos::kSuccess;
}

dos::DosError LinuxFileSystem::seek(FileHandle handle, std::int64_t offset, SeekOrigin origin,
                               std::int64_t& position) {
  const OpenFile* open = file(handle);
  if (!open) return dos::kInvalidHandle;
  int whence = origin == SeekOrigin::Start ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  off_t result = lseek(open->fd, static_cast<off_t>(offset), whence);
  if (result < 0) return dosErrorFromErrno(errno, HostOperation::Read);
  position = result;
  return dos::kSuccess;
}

dos::DosError LinuxFileSystem::commit(FileHandle handle) {
  const OpenFile* open = file(handle);
  if (!open) return dos::kInvalidHandle;
  // Devices and some file systems have nothing to force out (EINVAL).
  if (fsync(open->fd) != 0 && errno != EINVAL && errno != EROFS) {
    return dosErrorFromErrno(errno, HostOperation::Write);
  }
  return dos::kSuccess;
}

dos::DosError LinuxFileSystem::close(FileHandle handle) {
  auto found = files_.find(handle);
  if (found == files_.end()) return dos::kInvalidHandle;
  int fd = found->second.fd;
  files_.erase(found);
  // The descriptor is gone even when close reports an error.
  if (::close(fd) != 0 && errno == EIO) return dos::kWriteFault;
  return dos::kSuccess;
}

dos::DosError LinuxFileSystem::erase(std::string_view path) {
  HostLocation location;
  if (dos::DosError error = resolver_.resolve(path, location)) return error;
  if (!location.exists) return dos::kFileNotFound;
  struct stat status;
  const bool examined = lstat(location.path.c_str(), &status) == 0;
  if (examined && S_ISDIR(status.st_mode)) return dos::kAccessDenied;
  // DOS erases no read-only file. A symbolic link has no such bit of its
  // own: it goes, whatever it leads to, and what it leads to stays.
  if (!(examined && S_ISLNK(status.st_mode)) && isReadOnlyHostFile(location.path))
    return dos::kAccessDenied;
  if (unlink(location.path.c_str()) != 0) return dosErrorFromErrno(errno, HostOperation::OpenFile);
  resolver_.forgetDirectory(location.directory);
  return dos::kSuccess;
}

dos::DosError LinuxFileSystem::rename(std::string_view from, std::string_view to) {
  HostLocation source, target;
  if (dos::DosError error = resolver_.resolve(from, source)) return error;
  if (!source.exists) return dos::kFileNotFound;
  if (dos::DosError error = resolver_.resolve(to, target)) return error;
  // A name that differs only in case is the same name to DOS.
  if (target.exists) return dos::kAccessDenied;
  if (int error = renameNoReplace(source.path, target.path)) {
    return dosErrorFromErrno(error, HostOperation::OpenFile);
  }
  resolver_.forgetDirectory(source.directory);
  resolver_.forgetDirectory(target.directory);
  return dos::kSuccess;
}

std::unique_ptr<DirectorySearch> LinuxFileSystem::findFirst(std::string_view pattern,
                                                            std::uint8_t attributes,
                                                            dos::DosError& error) {
  std::size_t split = pattern.find_last_of("\\/:");
  std::string_view directory = split == std::string_view::npos ? "." : pattern.substr(0, split + 1);
  std::string_view name = split == std::string_view::npos ? pattern : pattern.substr(split + 1);

  HostLocation location;
  error = resolver_.resolve(directory, location);
  if (!error && !location.exists) error = dos::kPathNotFound;
  if (!error && name.empty()) error = dos::kNoMoreFiles;
  if (error) return nullptr;

  std::vector<DirEntry> entries;
  error = listDirectory(location.path, name, attributes, entries, resolver_, names_, &times_);
  if (error) return nullptr;
  return std::make_unique<ListedSearch>(std::move(entries));
}

dos::DosError LinuxFileSystem::trueName(std::string_view path, std::string& canonical) {
  HostLocation location;
  if (dos::DosError error = resolver_.resolve(path, location)) return error;

  if (location.mount && location.normalized) {
    canonical = location.mount->trueNamePrefix + "\\";
    for (std::size_t i = 0; i < location.normalized->size(); ++i) {
      if (i > 0) canonical += "\\";
      canonical += names_.folded((*location.normalized)[i]);
    }
    return dos::kSuccess;
  }

  std::string real =
      location.exists
          ? realHostPath(location.path).value_or(location.path)
          : realHostPath(location.directory).value_or(location.directory) + "/" + location.name;
  if (real.starts_with("//")) real.erase(0, 1);
  std::optional<std::string> network =
      networkTrueName(parseMountTable(readWholeFile(mountTable_)), real);
  canonical = network ? *network : names_.toDos(real);
  return dos::kSuccess;
}

std::optional<std::string> LinuxFileSystem::hostPath(std::string_view path) {
  HostLocation location;
  if (resolver_.resolve(path, location) != dos::kSuccess) return std::nullopt;
  return location.path;
}

bool LinuxFileSystem::readOnlyOnPurpose(std::string_view path) {
  HostLocation location;
  if (resolver_.resolve(path, location) != dos::kSuccess || !location.exists) return true;
  struct stat status;
  if (stat(location.path.c_str(), &status) != 0) return true;
  return (status.st_mode & 0222) == 0;
}

dos::DosError LinuxFileSystem::identify(std::string_view path, FileIdentity& identity) {
  HostLocation location;
  if (dos::DosError error = resolver_.resolve(path, location)) return error;
  if (!location.exists) return dos::kFileNotFound;
  struct stat status;
  if (stat(location.path.c_str(), &status) != 0)
    return dosErrorFromErrno(errno, HostOperation::OpenFile);
  identity = FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                          static_cast<std::uint64_t>(status.st_ino)};
  return dos::kSuccess;
}

dos::DosError LinuxFileSystem::holdDirectory(std::string_view path,
                                             std::unique_ptr<HeldDirectory>& held) {
  held.reset();
  HostLocation location;
  if (dos::DosError error = resolver_.resolve(path, location)) return error;
  if (!location.exists) return dos::kPathNotFound;
  // Opened once, links followed; from then on the descriptor alone is asked.
  const int fd = openHostDirectory(location.path);
  if (fd < 0) return dosErrorFromErrno(errno, HostOperation::OpenDirectory);
  held = std::make_unique<HeldHostDirectory>(fd, *this);
  return dos::kSuccess;
}

FileHandle LinuxFileSystem::adoptReadOnly(int fd) {
  files_[fd] = OpenFile{fd, FileAccess::Read};
  return fd;
}

dos::DosError LinuxFileSystem::fileVersion(std::string_view path, FileVersion& version) {
  HostLocation location;
  if (dos::DosError error = resolver_.resolve(path, location)) return error;
  if (!location.exists) return dos::kFileNotFound;
  struct stat status;
  if (stat(location.path.c_str(), &status) != 0)
    return dosErrorFromErrno(errno, HostOperation::OpenFile);
  // The change time moves with every write, rename and chmod, and no user
  // can set it back.
  auto nanoseconds = [](const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
  };
  version.volume = status.st_dev;
  version.file = status.st_ino;
  version.size = static_cast<std::uint64_t>(status.st_size);
  version.modified = nanoseconds(status.st_mtim);
  version.changed = nanoseconds(status.st_ctim);
  return dos::kSuccess;
}

dos::DosError LinuxFileSystem::lockDirectory(std::string_view path, std::chrono::milliseconds wait,
                                        std::unique_ptr<DirectoryLock>& lock) {
  HostLocation location;
  if (dos::DosError error = resolver_.resolve(path, location)) return error;
  if (!location.exists) return dos::kPathNotFound;
  const dos::DosError error = lockHostDirectory(location.path, wait, lock);
  // Whoever held the lock may have renamed or removed files in the
  // directory meanwhile: what was listed of it before is forgotten.
  if (error == dos::kSuccess) resolver_.forgetDirectory(location.path);
  return error;
}

}  // namespace tessaryn::platform

namespace tessaryn::platform {

std::unique_ptr<FileSystem> hostFileSystem(std::vector<const DriveMappings*> drives) {
  return std::make_unique<LinuxFileSystem>(std::move(drives));
}

}  // namespace tessaryn::platform
