/*
 * Reads a host file into memory up to a size limit. The result tells apart a file that is absent,
 * one that is there but cannot be read, and one whose text was cut.
 */
#include "platform/small_host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/host_errors.h"

namespace tessaryn::platform {
namespace {

HostFailure failureOf(int error) {
  return HostFailure{static_cast<std::uint32_t>(error),
                     dosErrorFromErrno(error, HostOperation::OpenFile)};
}

}  // namespace

SmallHostFile readSmallHostFile(const std::string& hostPath, std::size_t limit) {
  SmallHostFile file;
  // Non-blocking, so that a FIFO in the file's place is not waited on.
  const int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // A missing name or directory on the way is plain absence, with no failure set; another error,
    // such as EACCES, counts as a file that is there.
    file.found = errno != ENOENT && errno != ENOTDIR;
    if (file.found) file.failure = failureOf(errno);
    return file;
  }
  file.found = true;
  struct stat status;
  if (fstat(fd, &status) != 0) {
    file.failure = failureOf(errno);
  } else if (!S_ISREG(status.st_mode)) {
    file.failure = failureOf(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
  } else {
    // One byte of room beyond the limit shows a longer file: with limit 100, a 100-byte file is
    // whole, while a longer one reaches size 101 and is cut to 100.
    file.text.resize(limit + 1);
    std::size_t size = 0;
    while (size < file.text.size()) {
      const ssize_t got = read(fd, file.text.data() + size, file.text.size() - size);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        file.failure = failureOf(errno);
        break;
      }
      if (got == 0) break;
      size += static_cast<std::size_t>(got);
    }
    file.cut = size > limit;
    file.text.resize(file.failure ? 0 : (file.cut ? limit : size));
  }
  close(fd);
  return file;
}

}  // namespace tessaryn::platform
