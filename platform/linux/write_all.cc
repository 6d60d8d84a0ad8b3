/*
 * Both functions share one loop that drops the bytes each call took and retries the rest; without
 * an offset it uses write, otherwise pwrite.
 */
#include "platform/linux/write_all.h"

#include <unistd.h>

#include <cerrno>
#include <optional>

namespace tessaryn::platform {

namespace {

bool writeAllFrom(int fd, std::string_view bytes, std::optional<off_t> offset) {
  while (!bytes.empty()) {
    const ssize_t written = offset ? ::pwrite(fd, bytes.data(), bytes.size(), *offset)
                                   : ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // Zero fails too, since retrying without progress could spin forever; bytes already taken stay
    // written.
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
    // pwrite doesn't move the file position: if 4 of 10 bytes go at 7, the other 6 go at 11.
    if (offset) *offset += written;
  }
  return true;
}

}  // namespace

bool writeAll(int fd, std::string_view bytes) { return writeAllFrom(fd, bytes, std::nullopt); }

bool writeAllAt(int fd, std::string_view bytes, off_t offset) {
  return writeAllFrom(fd, bytes, offset);
}

}  // namespace tessaryn::platform
