/*
 * Takes the lock by polling a non-blocking flock() on the directory's own descriptor until it
 * succeeds or the wait runs out; the object handed back owns that descriptor, and its destructor
 * closes it to let the lock go.
 */
#include "platform/linux/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "platform/linux/host_errors.h"

namespace tessaryn::platform {
namespace {

constexpr std::chrono::milliseconds kRetryInterval{5};

class HostDirectoryLock final : public DirectoryLock {
 public:
  explicit HostDirectoryLock(int fd) : fd_(fd) {}
  ~HostDirectoryLock() override { ::close(fd_); }
  HostDirectoryLock(const HostDirectoryLock&) = delete;
  HostDirectoryLock& operator=(const HostDirectoryLock&) = delete;

 private:
  int fd_;
};

}  // namespace

dos::DosError lockHostDirectory(const std::string& hostPath, std::chrono::milliseconds wait,
                           std::unique_ptr<DirectoryLock>& lock) {
  // A lock still held through this pointer goes first: flock() treats a second open of the
  // directory as another holder, which it would block.
  lock.reset();
  int fd = ::open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return dosErrorFromErrno(errno, HostOperation::OpenDirectory);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      lock = std::make_unique<HostDirectoryLock>(fd);
      return dos::kSuccess;
    }
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) {
      // ENOLCK, EBADF (NFS emulates flock with locks that need a writable
      // descriptor), EOPNOTSUPP: nothing to hold here.
      ::close(fd);
      // The caller gets an object here too, so a null lock still means failure.
      lock = std::make_unique<DirectoryLock>();
      return dos::kSuccess;
    }
    // Looked at after a try, so a wait of 0 still makes one attempt.
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return dos::kLockViolation;
    }
    std::this_thread::sleep_for(kRetryInterval);
  }
}

}  // namespace tessaryn::platform
