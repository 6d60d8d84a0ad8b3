#pragma once
// A speaker device of the Linux platform, as the platform's sound owner sees
// it: the speaker itself, plus what the tick and the ways out need.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/speaker.h"

namespace tessaryn::platform {

class SoundDevice : public Speaker {
 public:
  // False for a device that plays nothing (then no tick runs at all).
  virtual bool audible() const { return true; }
  // On the tick's thread, after the tick's handler: what sounds now sounds
  // for tick `tick` (ticks counted from the start of the tick).
  virtual void afterTick(std::uint64_t tick) { (void)tick; }
  // From a signal handler that is about to end the process: stops the tone
  // with async-signal-safe calls only.
  virtual void silenceFromSignal() noexcept {}
  // Stops the tone, lets what is already sounding end, and releases the
  // device. Once; no call follows.
  virtual void close() {}
};

// Plays nothing; the description tells why, and for a device asked for that
// could not be opened, so does the failure.
class SilentDevice final : public SoundDevice {
 public:
  explicit SilentDevice(std::string description, std::optional<HostFailure> failure = std::nullopt)
      : description_(std::move(description)), failure_(failure) {}
  bool audible() const override { return false; }
  void sound(std::uint16_t) override {}
  void silence() override {}
  std::string description() const override { return description_; }
  std::optional<HostFailure> openFailure() const override { return failure_; }

 private:
  std::string description_;
  std::optional<HostFailure> failure_;
};

}  // namespace tessaryn::platform
