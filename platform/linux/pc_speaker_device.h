#pragma once
// DOS_SPEAKER=pcspkr: the PC speaker through its input event device (the
// kernel's pcspkr driver), which sounds a tone of a given frequency until
// told otherwise: EV_SND / SND_TONE at kTimerClockHz / divisor Hz, 0 to stop.

#include <atomic>
#include <memory>
#include <string>

#include "platform/sound_device.h"

namespace tessaryn::platform {

class PcSpeakerDevice final : public SoundDevice {
 public:
  // The first input event device that can sound tones and that this user
  // may write to; null when there is none.
  static std::unique_ptr<PcSpeakerDevice> open();
  ~PcSpeakerDevice() override;

  void sound(std::uint16_t divisor) override;
  void silence() override;
  std::string description() const override { return "pcspkr " + path_; }
  void silenceFromSignal() noexcept override;
  void close() override;

 private:
  PcSpeakerDevice(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  std::atomic<int> fd_;  // read by the signal handler too
  std::string path_;
};

}  // namespace tessaryn::platform
