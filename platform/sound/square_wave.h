#pragma once
// A speaker's tone as samples: a square wave at kTimerClockHz / divisor Hz,
// and how many samples each tick lasts. Integer arithmetic throughout, so a
// rendering is exact and the same on every machine.

#include <cstdint>
#include <vector>

namespace tessaryn::platform {

inline constexpr std::uint32_t kSampleRate = 44'100;
// A quarter of full scale: clearly heard, never harsh.
inline constexpr std::int16_t kSquareAmplitude = 8'000;

class SquareWave {
 public:
  // Appends `frames` samples of `divisor` (0: silence) to `out`. The wave's
  // phase runs on across calls while the divisor stays the same.
  void render(std::uint16_t divisor, std::size_t frames, std::vector<std::int16_t>& out);

 private:
  std::uint16_t divisor_ = 0;
  std::uint64_t phase_ = 0;  // in timer-clock cycles times kSampleRate
};

// Splits the sample stream into ticks: tick after tick, the number of samples
// the tick lasts (2422 or 2423 at 44 100 Hz), so that no fraction is lost.
class TickFrames {
 public:
  std::size_t next();

 private:
  std::uint64_t owed_ = 0;  // sample fraction carried, in timer-clock cycles
};

}  // namespace tessaryn::platform
