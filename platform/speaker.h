#pragma once
// The speaker: one tone at a time, given as a divisor of the timer clock
// (divisor d sounds at kTimerClockHz / d Hz).

#include <cstdint>
#include <optional>
#include <string>

#include "platform/failure_reasons.h"
#include "platform/timer_tick.h"

namespace tessaryn::platform {

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Sounds kTimerClockHz / divisor Hz until the next call; divisor 0 is silence.
  virtual void sound(std::uint16_t divisor) = 0;
  // Stops any tone.
  virtual void silence() = 0;
  // Which device this is, for the trace ("pcspkr /dev/input/event3", "none").
  virtual std::string description() const = 0;
  // Why the device asked for by name (a file to record into) could not be
  // opened, so that this one is silent; none for any other device.
  virtual std::optional<HostFailure> openFailure() const { return std::nullopt; }
};

// No device: every tone is silence.
class NoSpeaker final : public Speaker {
 public:
  void sound(std::uint16_t) override {}
  void silence() override {}
  std::string description() const override { return "none"; }
};

// The one NoSpeaker, for platforms without sound (it holds no state).
inline Speaker& noSpeaker() {
  static NoSpeaker speaker;
  return speaker;
}

}  // namespace tessaryn::platform
