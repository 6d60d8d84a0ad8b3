#include "platform/linux/linux_host.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <memory>
#include <thread>

#include "dos/dos_date_time.h"
#include "platform/linux/host_errors.h"
#include "platform/linux/mount_table.h"
#include "platform/linux/read_only_file.h"
#include "platform/linux/share_locks.h"

namespace tessaryn::platform {
namespace {

// A file system whose clients answer from caches: NFS, SMB, and FUSE, over
// which most other network file systems are mounted.
bool isNetworkFileSystem(unsigned long type) {
  switch (type) {
    case 0x6969:      // NFS
    case 0xFF534D42:  // CIFS
    case 0xFE534D42:  // SMB2
    case 0x517B:      // SMB
    case 0x65735546:  // FUSE
    case 0x00C36400:  // Ceph
    case 0x6B414653:  // AFS
      return true;
    default: return false;
  }
}

std::int64_t nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

// fstatat without the last access, which nothing here uses: a FUSE client
// (smbnetfs) forgets the access time it holds of a file it has read, and a
// status that asks for it goes to the server again (an SMB look-up of three
// requests), where this one is answered from what the client holds.
int statusAt(int directoryFd, const std::string& name, int flags, struct stat& status) {
  constexpr unsigned kWanted = STATX_TYPE | STATX_MODE | STATX_NLINK | STATX_UID | STATX_GID |
                               STATX_MTIME | STATX_CTIME | STATX_INO | STATX_SIZE;
  struct statx got;
  if (statx(directoryFd, name.c_str(), flags, kWanted, &got) != 0)
    return errno == ENOSYS ? fstatat(directoryFd, name.c_str(), &status, flags) : -1;
  status = {};
  status.st_dev = makedev(got.stx_dev_major, got.stx_dev_minor);
  status.st_ino = got.stx_ino;
  status.st_mode = got.stx_mode;
  status.st_nlink = got.stx_nlink;
  status.st_uid = got.stx_uid;
  status.st_gid = got.stx_gid;
  status.st_size = static_cast<off_t>(got.stx_size);
  status.st_mtim = timespec{got.stx_mtime.tv_sec, got.stx_mtime.tv_nsec};
  status.st_ctim = timespec{got.stx_ctime.tv_sec, got.stx_ctime.tv_nsec};
  return 0;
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

class LinuxFile final : public HostFile {
 public:
  explicit LinuxFile(int fd) : fd_(fd) {}
  ~LinuxFile() override { static_cast<void>(close()); }

  dos::DosError read(std::span<std::uint8_t> buffer, std::size_t& bytesRead) override {
    bytesRead = 0;
    while (bytesRead < buffer.size()) {
      ssize_t count = ::read(fd_, buffer.data() + bytesRead, buffer.size() - bytesRead);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return dosErrorFromErrno(errno, HostOperation::Read);
      if (count == 0) break;
      bytesRead += static_cast<std::size_t>(count);
    }
    return dos::kSuccess;
  }
  dos::DosError write(std::span<const std::uint8_t> data, std::size_t& bytesWritten) override {
    bytesWritten = 0;
    while (bytesWritten < data.size()) {
      ssize_t count = ::write(fd_, data.data() + bytesWritten, data.size() - bytesWritten);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return dosErrorFromErrno(errno, HostOperation::Write);
      if (count == 0) return dos::kDiskFull;
      bytesWritten += static_cast<std::size_t>(count);
    }
    return dos::kSuccess;
  }
  dos::DosError seek(std::int64_t offset, SeekOrigin origin, std::int64_t& position) override {
    const int whence = origin == SeekOrigin::Start     ? SEEK_SET
                       : origin == SeekOrigin::Current ? SEEK_CUR
                                                       : SEEK_END;
    const off_t result = lseek(fd_, static_cast<off_t>(offset), whence);
    if (result < 0) return dosErrorFromErrno(errno, HostOperation::Read);
    position = result;
    return dos::kSuccess;
  }
  dos::DosError truncate() override {
    return ftruncate(fd_, 0) == 0 ? dos::kSuccess : dosErrorFromErrno(errno, HostOperation::Write);
  }
  dos::DosError sync() override {
    // Devices and some file systems have nothing to force out (EINVAL).
    if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS)
      return dosErrorFromErrno(errno, HostOperation::Write);
    return dos::kSuccess;
  }
  dos::DosError close() override {
    if (fd_ < 0) return dos::kSuccess;
    const int fd = fd_;
    fd_ = -1;
    // The descriptor is gone even when close reports an error.
    if (::close(fd) != 0 && errno == EIO) return dos::kWriteFault;
    return dos::kSuccess;
  }
  dos::DosError version(FileVersion& version) override {
    struct stat status;
    if (fstat(fd_, &status) != 0) return dosErrorFromErrno(errno, HostOperation::Read);
    version = FileVersion{static_cast<std::uint64_t>(status.st_dev),
                          static_cast<std::uint64_t>(status.st_ino),
                          static_cast<std::uint64_t>(status.st_size), nanoseconds(status.st_mtim),
                          nanoseconds(status.st_ctim)};
    return dos::kSuccess;
  }

 private:
  int fd_;
};

// Opens without blocking (a FIFO must not hang the run), then accepts only
// what a DOS program could open as a file: not a directory, FIFO or socket,
// nor a device to read (a device read as a file never ends, /dev/zero, or
// waits for a keyboard, /dev/tty).
dos::DosError openChecked(int directoryFd, const std::string& name, int flags, mode_t mode,
                          bool reads, int& fd) {
  fd = ::openat(directoryFd, name.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
  if (fd < 0) return dosErrorFromErrno(errno, HostOperation::OpenFile);
  struct stat status;
  if (fstat(fd, &status) != 0 || S_ISDIR(status.st_mode) || S_ISFIFO(status.st_mode) ||
      S_ISSOCK(status.st_mode) ||
      (reads && !(flags & (O_WRONLY | O_RDWR)) &&
       (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)))) {
    ::close(fd);
    fd = -1;
    return dos::kAccessDenied;
  }
  // Non-blocking means nothing for a regular file; a device reads and
  // writes blocking, as DOS does. The open set no other status flag.
  if (!S_ISREG(status.st_mode)) fcntl(fd, F_SETFL, 0);
  return dos::kSuccess;
}

// The directory locked by flock for as long as its descriptor is open; the
// kernel lets go of it when the holder ends, killed or not.
class FlockedDirectory final : public HostDirectoryHold {
 public:
  explicit FlockedDirectory(int fd) : fd_(fd) {}
  ~FlockedDirectory() override { ::close(fd_); }
  FlockedDirectory(const FlockedDirectory&) = delete;
  FlockedDirectory& operator=(const FlockedDirectory&) = delete;

 private:
  int fd_;
};

class LinuxDirectory final : public HostDirectory {
 public:
  LinuxDirectory(int fd, LocalTimes& times, ReadOnlyVolumes& volumes)
      : fd_(fd), times_(times), volumes_(volumes) {}
  ~LinuxDirectory() override { ::close(fd_); }
  LinuxDirectory(const LinuxDirectory&) = delete;
  LinuxDirectory& operator=(const LinuxDirectory&) = delete;

  dos::DosError names(std::vector<std::string>& names) override {
    names.clear();
    const int readable = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable < 0) return dosErrorFromErrno(errno, HostOperation::OpenDirectory);
    // getdents64 itself, not readdir: fdopendir's look at the descriptor
    // (fstat and two fcntl) would be three system calls a directory more.
    // (One pass, unsorted: a mailbox directory holds thousands of names.)
    alignas(dirent64) char buffer[32768];
    for (;;) {
      const ssize_t count = getdents64(readable, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) {
        const int error = errno;
        ::close(readable);
        return dosErrorFromErrno(error, HostOperation::OpenDirectory);
      }
      if (count == 0) break;
      for (ssize_t at = 0; at < count;) {
        const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
        at += entry->d_reclen;
      }
    }
    ::close(readable);
    return dos::kSuccess;
  }

  dos::DosError examine(const std::string& name, HostEntry& entry, HostDetail) override {
    entry = HostEntry{};
    entry.name = name;
    struct stat status;
    if (statusAt(fd_, name, AT_SYMLINK_NOFOLLOW, status) != 0)
      return dosErrorFromErrno(errno, HostOperation::OpenFile);
    entry.link = S_ISLNK(status.st_mode);
    if (entry.link && statusAt(fd_, name, 0, status) != 0) {
      entry.broken = true;
      return dos::kSuccess;
    }
    entry.kind = S_ISDIR(status.st_mode)   ? HostKind::Directory
                 : S_ISREG(status.st_mode) ? HostKind::File
                                           : HostKind::Device;
    if (entry.kind == HostKind::File) {
      entry.size = static_cast<std::uint64_t>(status.st_size);
      // A link's target may lie on another volume: its own check decides.
      const bool readOnly = entry.link
                                ? isReadOnlyHostFileAt(fd_, name)
                                : isReadOnlyHostStatus(status, volumes_.of(status.st_dev, fd_));
      if (readOnly) entry.attributes |= attribute::kReadOnly;
    }
    if (name.front() == '.') entry.attributes |= attribute::kHidden;
    entry.readOnlyOwn = (status.st_mode & 0222) == 0;
    entry.permissions = status.st_mode & 07777;
    entry.lastWrite = nanoseconds(status.st_mtim);
    entry.changed = nanoseconds(status.st_ctim);
    entry.packedTime =
        dos::packDosDateTime(times_.of(status.st_mtim.tv_sec).value_or(dos::LocalDateTime{}));
    entry.identity = FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                                  static_cast<std::uint64_t>(status.st_ino)};
    return dos::kSuccess;
  }

  dos::DosError holdAgainstThisMachine(std::chrono::milliseconds wait,
                                       std::unique_ptr<HostDirectoryHold>& hold) override {
    hold.reset();
    // flock wants a descriptor open to read; the held one is a path's.
    const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return dosErrorFromErrno(errno, HostOperation::OpenDirectory);
    auto flocked = std::make_unique<FlockedDirectory>(fd);
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        hold = std::move(flocked);
        return dos::kSuccess;
      }
      if (errno == EINTR) continue;
      // A file system whose locks the kernel cannot take (some network
      // ones): no lock on this machine, the lock file alone.
      if (errno != EWOULDBLOCK) return dos::kSuccess;
      if (std::chrono::steady_clock::now() >= deadline) return dos::kLockViolation;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  dos::DosError openDirectory(const std::string& name,
                              std::unique_ptr<HostDirectory>& directory) override {
    const int fd = ::openat(fd_, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return dosErrorFromErrno(errno, HostOperation::OpenDirectory);
    directory = std::make_unique<LinuxDirectory>(fd, times_, volumes_);
    return dos::kSuccess;
  }

  dos::DosError openFile(const std::string& name, const HostOpen& how,
                         std::unique_ptr<HostFile>& file) override {
    int fd = -1;
    if (how.message) {
      // No status check: the open cannot block (a FIFO swapped in meanwhile
      // opens and reads nothing; a directory fails at the read). No sharing
      // markers either: two fcntl calls a message, and on NFS a round trip
      // each that also drops the file's cached pages.
      fd = ::openat(fd_, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
      if (fd < 0) return dosErrorFromErrno(errno, HostOperation::OpenFile);
      file = std::make_unique<LinuxFile>(fd);
      return dos::kSuccess;
    }
    const bool reads = how.access != FileAccess::Write;
    if (how.creation == HostCreation::New) {
      const mode_t mode = how.permissions ? static_cast<mode_t>(*how.permissions) : 0666;
      if (dos::DosError error = openChecked(fd_, name, O_RDWR | O_CREAT | O_EXCL, mode, reads, fd))
        return errno == EEXIST ? dos::kFileExists : error;
      if (how.permissions) fchmod(fd, mode);
    } else {
      // Sharing locks need a descriptor that can read, so a write-only
      // handle is opened for both where the file allows it.
      const int follow = how.noFollow ? O_NOFOLLOW : 0;
      dos::DosError error = openChecked(
          fd_, name, (how.access == FileAccess::Read ? O_RDONLY : O_RDWR) | follow, 0, reads, fd);
      if (error && errno == ELOOP && how.noFollow) return dos::kAccessDenied;
      if (error == dos::kAccessDenied && how.access == FileAccess::Write)
        error = openChecked(fd_, name, O_WRONLY | follow, 0, reads, fd);
      if (error) return error;
    }
    if (dos::DosError shared =
            how.apartFromSharing ? dos::kSuccess : acquireSharing(fd, how.access, how.sharing)) {
      ::close(fd);
      return shared;
    }
    file = std::make_unique<LinuxFile>(fd);
    return dos::kSuccess;
  }

  // The host leaves one window: a rename of another file onto the name
  // between the check of `expected` and the unlinkat.
  dos::DosError remove(const std::string& name, const FileIdentity* expected) override {
    if (expected) {
      struct stat status;
      if (statusAt(fd_, name, AT_SYMLINK_NOFOLLOW, status) != 0)
        return dosErrorFromErrno(errno, HostOperation::OpenFile);
      // A link is known by what it leads to, as examine knows it.
      if (S_ISLNK(status.st_mode)) {
        struct stat followed;
        if (statusAt(fd_, name, 0, followed) == 0) status = followed;
      }
      if (FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                       static_cast<std::uint64_t>(status.st_ino)} != *expected)
        return dos::kFileNotFound;
    }
    if (unlinkat(fd_, name.c_str(), 0) != 0)
      return dosErrorFromErrno(errno, HostOperation::OpenFile);
    return dos::kSuccess;
  }

  dos::DosError rename(const std::string& from, HostDirectory& to,
                       const std::string& toName) override {
    const int target = static_cast<LinuxDirectory&>(to).fd_;
    if (int error = renameNoReplace(from, target, toName))
      return dosErrorFromErrno(error, HostOperation::OpenFile);
    return dos::kSuccess;
  }

  dos::DosError makeDirectory(const std::string& name) override {
    if (mkdirat(fd_, name.c_str(), 0777) != 0)
      return dosErrorFromErrno(errno, HostOperation::OpenDirectory);
    return dos::kSuccess;
  }

  dos::DosError removeDirectory(const std::string& name) override {
    if (unlinkat(fd_, name.c_str(), AT_REMOVEDIR) == 0) return dos::kSuccess;
    if (errno == ENOTEMPTY || errno == EEXIST) return dos::kAccessDenied;
    return errno == ENOENT ? dos::kFileNotFound
                           : dosErrorFromErrno(errno, HostOperation::OpenDirectory);
  }

  bool cachesStates() override {
    if (!cachesStates_) {
      struct statfs volume;
      cachesStates_ = fstatfs(fd_, &volume) == 0 && isNetworkFileSystem(volume.f_type);
    }
    return *cachesStates_;
  }

  dos::DosError identity(FileIdentity& identity) override {
    struct stat status;
    if (fstat(fd_, &status) != 0) return dosErrorFromErrno(errno, HostOperation::OpenDirectory);
    identity = FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                            static_cast<std::uint64_t>(status.st_ino)};
    return dos::kSuccess;
  }

  dos::DosError finalPath(std::string& path) override {
    std::string buffer(PATH_MAX, '\0');
    const std::string link = "/proc/self/fd/" + std::to_string(fd_);
    const ssize_t length = readlink(link.c_str(), buffer.data(), buffer.size());
    if (length <= 0 || buffer[0] != '/')
      return dosErrorFromErrno(errno, HostOperation::OpenDirectory);
    buffer.resize(static_cast<std::size_t>(length));
    path = std::move(buffer);
    return dos::kSuccess;
  }

 private:
  // renameat() without replacing an existing `to`. Falls back to link +
  // unlink where the file system lacks RENAME_NOREPLACE, and to a look
  // before the rename where it lacks hard links too. 0 or an errno.
  int renameNoReplace(const std::string& from, int toFd, const std::string& to) const {
    if (renameat2(fd_, from.c_str(), toFd, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    if (linkat(fd_, from.c_str(), toFd, to.c_str(), 0) == 0) {
      unlinkat(fd_, from.c_str(), 0);
      return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK) return errno;
    struct stat status;
    if (fstatat(toFd, to.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    return renameat(fd_, from.c_str(), toFd, to.c_str()) == 0 ? 0 : errno;
  }

  int fd_;
  LocalTimes& times_;
  ReadOnlyVolumes& volumes_;
  std::optional<bool> cachesStates_;  // see cachesStates()
};

}  // namespace

bool ReadOnlyVolumes::of(std::uint64_t device, int directoryFd) {
  const std::lock_guard<std::mutex> hold(mutex_);
  auto known = known_.find(device);
  if (known != known_.end()) return known->second;
  struct statvfs volume;
  const bool readOnly = fstatvfs(directoryFd, &volume) == 0 && (volume.f_flag & ST_RDONLY);
  known_.emplace(device, readOnly);
  return readOnly;
}

LinuxHost::LinuxHost(std::string mountTable) : mountTable_(std::move(mountTable)) {}

dos::DosError LinuxHost::openDirectory(const std::string& path,
                                       std::unique_ptr<HostDirectory>& directory) {
  const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return dosErrorFromErrno(errno, HostOperation::OpenDirectory);
  directory = std::make_unique<LinuxDirectory>(fd, times_, volumes_);
  return dos::kSuccess;
}

std::string LinuxHost::currentDirectory() { return currentHostDirectory(); }

std::string currentHostDirectory() {
  std::string buffer(4096, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE || buffer.size() > (1u << 20)) return "/";
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(buffer.find('\0'));
  return buffer;
}

void LinuxHost::noteUnmappedDrive(char letter) {
  if (letter) {
    static_cast<void>(keepUnmappedDrive(letter));  // the failure itself is the caller's
  } else {
    forgetUnmappedDrive();
  }
}

HostFailure LinuxHost::latestFailure() const { return lastHostFailure(); }

void LinuxHost::keepFailure(const HostFailure& failure) { keepHostFailure(failure); }

std::optional<std::string> LinuxHost::networkName(const std::string& finalPath) {
  // The kernel writes the whole table out at each read of it: a directory
  // on a block device (a local disk; an SMB mount has none) is looked up in
  // none. Its status, not its file system's, is asked: a network client
  // answers that from its cache.
  struct stat status;
  if (mountTable_ == kHostMountTable && stat(finalPath.c_str(), &status) == 0 &&
      major(status.st_dev) != 0)
    return std::nullopt;
  return networkTrueName(parseMountTable(readWholeFile(mountTable_)), finalPath);
}

}  // namespace tessaryn::platform

#include "platform/host_file_system.h"

namespace tessaryn::platform {

std::unique_ptr<Host> hostPrimitives() { return std::make_unique<LinuxHost>(); }

}  // namespace tessaryn::platform
