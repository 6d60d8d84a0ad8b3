#include "platform/sound/square_wave.h"

#include "platform/timer_tick.h"

namespace tessaryn::platform {

void SquareWave::render(std::uint16_t divisor, std::size_t frames, std::vector<std::int16_t>& out) {
  if (divisor != divisor_) {
    divisor_ = divisor;
    phase_ = 0;
  }
  if (divisor == 0) {
    out.insert(out.end(), frames, 0);
    return;
  }
  // One period of the tone is divisor * kSampleRate in these units; each
  // sample moves the phase on by kTimerClockHz.
  const std::uint64_t period = std::uint64_t{divisor} * kSampleRate;
  for (std::size_t i = 0; i < frames; ++i) {
    out.push_back(phase_ < period / 2 ? kSquareAmplitude
                                      : static_cast<std::int16_t>(-kSquareAmplitude));
    phase_ = (phase_ + kTimerClockHz) % period;
  }
}

std::size_t TickFrames::next() {
  owed_ += std::uint64_t{kSampleRate} * kTickDivisor;
  const std::uint64_t frames = owed_ / kTimerClockHz;
  owed_ %= kTimerClockHz;
  return static_cast<std::size_t>(frames);
}

}  // namespace tessaryn::platform
