/*
 * Writes the divisor in force at the end of each tick as a line of text: sound() and silence()
 * only set an atomic, and afterTick() reads it once and writes.
 */
#include "platform/sound/tick_log_device.h"

#include <cinttypes>
#include <cstdio>
#include <string_view>

namespace tessaryn::platform {

std::unique_ptr<TickLogDevice> TickLogDevice::create(const std::string& path) {
  std::unique_ptr<RecordingFile> file = openRecordingFile(path);
  if (!file) return nullptr;
  return std::unique_ptr<TickLogDevice>(new TickLogDevice(std::move(file), path));
}

TickLogDevice::~TickLogDevice() { close(); }

void TickLogDevice::afterTick(std::uint64_t tick) {
  const std::uint16_t divisor = divisor_.load();
  if (!started_ && divisor == 0) return;
  started_ = true;
  if (!file_) return;
  // The longest line is 20 digits, a blank, 5 digits, a newline and the terminator: 28 bytes.
  char line[48];
  const int size = divisor == 0 ? std::snprintf(line, sizeof line, "%" PRIu64 " off\n", tick)
                                : std::snprintf(line, sizeof line, "%" PRIu64 " %u\n", tick,
                                                static_cast<unsigned>(divisor));
  // After a failed write the null file_ makes later ticks return early.
  if (!file_->append(std::string_view(line, static_cast<std::size_t>(size)))) close();
}

void TickLogDevice::close() { file_.reset(); }

}  // namespace tessaryn::platform
