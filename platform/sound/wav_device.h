#pragma once
// DOS_SPEAKER=wav:FILE: the tune rendered tick-exact as a square wave, 16-bit
// mono at 44 100 Hz, from the first tick on which something sounds to the end
// of the run. The header is brought up to date after every tick, so the file
// is a playable WAV file at any moment, also after a kill (which may leave
// the last tick's samples uncounted).

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/recording_file.h"
#include "platform/sound_device.h"
#include "platform/sound/square_wave.h"

namespace tessaryn::platform {

class WavDevice final : public SoundDevice {
 public:
  // Creates or empties `path` and writes an empty WAV file; null when it
  // cannot be written.
  static std::unique_ptr<WavDevice> create(const std::string& path);
  ~WavDevice() override;

  void sound(std::uint16_t divisor) override { divisor_.store(divisor); }
  void silence() override { divisor_.store(0); }
  std::string description() const override { return "wav " + path_; }
  void afterTick(std::uint64_t tick) override;
  void close() override;

 private:
  WavDevice(std::unique_ptr<RecordingFile> file, std::string path)
      : file_(std::move(file)), path_(std::move(path)) {}
  bool writeHeader();

  std::unique_ptr<RecordingFile> file_;  // null once closed
  std::string path_;
  std::atomic<std::uint16_t> divisor_{0};
  // Tick thread only.
  bool started_ = false;
  std::uint32_t dataBytes_ = 0;
  SquareWave wave_;
  TickFrames tickFrames_;
  std::vector<std::int16_t> samples_;
  std::vector<unsigned char> bytes_;
};

}  // namespace tessaryn::platform
