/*
 * Appends one text line per tick to a file it owns, giving the tick and the divisor then in force,
 * or "off" for zero. A failed write closes the file, and later ticks write nothing.
 */
#include "platform/tick_log_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <string_view>

#include "platform/write_all.h"

namespace tessaryn::platform {

std::unique_ptr<TickLogDevice> TickLogDevice::create(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  return std::unique_ptr<TickLogDevice>(new TickLogDevice(fd, path));
}

TickLogDevice::~TickLogDevice() { close(); }

void TickLogDevice::afterTick(std::uint64_t tick) {
  const std::uint16_t divisor = divisor_.load();
  // Leading silence is skipped, later silence is logged: divisors 0, 1193, 0 at ticks 1 to 3 give
  // "2 1193" and "3 off".
  if (!started_ && divisor == 0) return;
  started_ = true;
  if (fd_ < 0) return;
  // The longest line is 20 digits, a space, 5 digits and a newline: 27 characters, so nothing is
  // cut.
  char line[48];
  const int size = divisor == 0 ? std::snprintf(line, sizeof line, "%" PRIu64 " off\n", tick)
                                : std::snprintf(line, sizeof line, "%" PRIu64 " %u\n", tick,
                                                static_cast<unsigned>(divisor));
  if (!writeAll(fd_, std::string_view(line, static_cast<std::size_t>(size)))) close();
}

// Setting -1 makes a second call, such as the destructor's, do nothing.
void TickLogDevice::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace tessaryn::platform
