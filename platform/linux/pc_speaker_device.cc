/*
 * Finds an input event device that can sound tones and drives it by writing event pairs to its
 * descriptor. fd_ is the shared state: sound(), silence() and the signal path load it and do
 * nothing once close() has set it to -1.
 */
#include "platform/linux/pc_speaker_device.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace tessaryn::platform {

namespace {

// Writes a tone of `hertz` (0: none) and the report that ends the event.
// Only write(2): safe in a signal handler.
void writeTone(int fd, int hertz) noexcept {
  input_event events[2] = {};
  events[0].type = EV_SND;
  events[0].code = SND_TONE;
  events[0].value = hertz;
  events[1].type = EV_SYN;
  events[1].code = SYN_REPORT;
  [[maybe_unused]] ssize_t ignored = ::write(fd, events, sizeof events);
}

// The sound capabilities of /sys/class/input/<name> say whether it sounds tones.
bool soundsTones(const std::string& eventName) {
  std::ifstream capabilities("/sys/class/input/" + eventName + "/device/capabilities/snd");
  std::string mask;
  if (!(capabilities >> mask)) return false;
  // The mask is hexadecimal with one bit per SND_ code. SND_TONE is 2, so "6" passes and "2", the
  // bell alone, does not.
  const unsigned long bits = std::strtoul(mask.c_str(), nullptr, 16);
  return (bits & (1UL << SND_TONE)) != 0;
}

}  // namespace

std::unique_ptr<PcSpeakerDevice> PcSpeakerDevice::open() {
  DIR* directory = ::opendir("/sys/class/input");
  if (directory == nullptr) return nullptr;
  std::unique_ptr<PcSpeakerDevice> device;
  while (dirent* entry = ::readdir(directory)) {
    const std::string name = entry->d_name;
    if (!std::string_view(name).starts_with("event") || !soundsTones(name)) continue;
    const std::string path = "/dev/input/" + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // A device this user may not write to is passed over and the search goes on.
    if (fd < 0) continue;
    device.reset(new PcSpeakerDevice(fd, path));
    break;
  }
  ::closedir(directory);
  return device;
}

PcSpeakerDevice::~PcSpeakerDevice() { close(); }

void PcSpeakerDevice::sound(std::uint16_t divisor) {
  const int fd = fd_.load();
  // Divisor 0 means no tone here and must not reach the division.
  if (fd >= 0) writeTone(fd, divisor == 0 ? 0 : static_cast<int>(kTimerClockHz / divisor));
}

void PcSpeakerDevice::silence() {
  const int fd = fd_.load();
  if (fd >= 0) writeTone(fd, 0);
}

// Whatever silence() does must stay fit for a signal handler: now an atomic load and one write.
void PcSpeakerDevice::silenceFromSignal() noexcept { silence(); }

void PcSpeakerDevice::close() {
  // The exchange lets one caller alone get the descriptor, so the destructor after an explicit
  // close() does not close it twice.
  const int fd = fd_.exchange(-1);
  if (fd < 0) return;
  writeTone(fd, 0);
  ::close(fd);
}

}  // namespace tessaryn::platform
