/*
 * Holds the tick lengths against exact integer arithmetic and the rendered tone against its
 * frequency, found by counting rising edges.
 */
#include "platform/sound/square_wave.h"

#include <gtest/gtest.h>

#include "platform/timer_tick.h"

namespace tessaryn::platform {
namespace {

TEST(TickFrames, TicksLastTheirShareOfTheSampleRateWithNothingLost) {
  TickFrames ticks;
  std::uint64_t total = 0;
  for (std::uint64_t tick = 1; tick <= 1000; ++tick) {
    const std::size_t frames = ticks.next();
    EXPECT_TRUE(frames == 2422 || frames == 2423) << frames;
    total += frames;
    // The running total must match the rounded-down exact value at each tick, so a lost fraction
    // shows up at once instead of hiding inside the 2422-or-2423 range.
    EXPECT_EQ(total, tick * kSampleRate * kTickDivisor / kTimerClockHz);
  }
}

// Rising edges over one second of samples: the tone's frequency in Hz.
int risingEdges(const std::vector<std::int16_t>& samples) {
  int edges = 0;
  for (std::size_t i = 1; i < samples.size(); ++i)
    if (samples[i - 1] < 0 && samples[i] > 0) ++edges;
  return edges;
}

TEST(SquareWave, SoundsTheTimerClockOverTheDivisor) {
  for (std::uint16_t divisor : {std::uint16_t{149}, std::uint16_t{1339}, std::uint16_t{18019}}) {
    SquareWave wave;
    std::vector<std::int16_t> samples;
    // In pieces, as ticks render it: the phase runs on.
    for (int piece = 0; piece < 10; ++piece) wave.render(divisor, kSampleRate / 10, samples);
    // Ten pieces of 4410 samples make exactly one second, which is why the edge count reads
    // directly as Hz.
    ASSERT_EQ(samples.size(), kSampleRate);
    // The wave starts high, so its first half period adds no edge, and a second need not hold
    // whole periods: hence the tolerance of one.
    EXPECT_NEAR(risingEdges(samples), static_cast<double>(kTimerClockHz) / divisor, 1)
        << "divisor " << divisor;
    for (std::int16_t sample : samples) EXPECT_EQ(std::abs(sample), kSquareAmplitude);
  }
}

TEST(SquareWave, DivisorZeroIsSilence) {
  SquareWave wave;
  std::vector<std::int16_t> samples;
  wave.render(0, 100, samples);
  EXPECT_EQ(samples, std::vector<std::int16_t>(100, 0));
}

}  // namespace
}  // namespace tessaryn::platform
