#pragma once
// DOS_SPEAKER=log:FILE: the tune as text, one line per tick, "<tick> <divisor>"
// or "<tick> off", from the first tick on which something sounds to the end
// of the run. Each line is written as its tick ends, so a killed run leaves
// every line before the kill.

#include <atomic>
#include <memory>
#include <string>

#include "platform/recording_file.h"
#include "platform/sound_device.h"

namespace tessaryn::platform {

class TickLogDevice final : public SoundDevice {
 public:
  // Creates or empties `path`; null when it cannot be written.
  static std::unique_ptr<TickLogDevice> create(const std::string& path);
  ~TickLogDevice() override;

  void sound(std::uint16_t divisor) override { divisor_.store(divisor); }
  void silence() override { divisor_.store(0); }
  std::string description() const override { return "log " + path_; }
  void afterTick(std::uint64_t tick) override;
  void close() override;

 private:
  TickLogDevice(std::unique_ptr<RecordingFile> file, std::string path)
      : file_(std::move(file)), path_(std::move(path)) {}
  std::unique_ptr<RecordingFile> file_;  // null once closed
  std::string path_;
  std::atomic<std::uint16_t> divisor_{0};
  bool started_ = false;  // tick thread only
};

}  // namespace tessaryn::platform
