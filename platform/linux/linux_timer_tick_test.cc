/*
 * Runs the tick thread against a device that records the tick numbers it hears, and checks that
 * they count up from 0 without a gap across pause and resume, and that an inaudible device gets no
 * tick.
 */
#include "platform/linux/linux_timer_tick.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "platform/testing/counting_tick_handler.h"

namespace tessaryn::platform {
namespace {

using testing::CountingTickHandler;

// Remembers the tick numbers it hears.
class ListeningDevice final : public SoundDevice {
 public:
  explicit ListeningDevice(bool audible = true) : audible_(audible) {}
  bool audible() const override { return audible_; }
  void sound(std::uint16_t) override {}
  void silence() override {}
  std::string description() const override { return "test"; }
  void afterTick(std::uint64_t tick) override {
    // Called on the tick's thread while the test reads the list from its own.
    std::lock_guard lock(mutex);
    heard.push_back(tick);
  }
  std::mutex mutex;
  std::vector<std::uint64_t> heard;

 private:
  bool audible_;
};

TEST(LinuxTimerTick, TicksUntilStoppedAndNotAfter) {
  ListeningDevice device;
  LinuxTimerTick tick(device);
  CountingTickHandler handler;
  ASSERT_TRUE(tick.start(handler));
  handler.waitFor(2);
  tick.stop();
  // stop has joined the thread, so this count is final.
  const int stoppedAt = handler.ticks;
  tick.stop();  // harmless twice
  EXPECT_EQ(handler.ticks, stoppedAt);
  std::lock_guard lock(device.mutex);
  // Each handler call is followed by the device's before the thread looks at the stop flag again,
  // so the two counts agree.
  ASSERT_EQ(device.heard.size(), static_cast<std::size_t>(stoppedAt));
  for (std::size_t i = 0; i < device.heard.size(); ++i) EXPECT_EQ(device.heard[i], i);
}

TEST(LinuxTimerTick, PausedForAChildAndBackWithTheCountRunningOn) {
  ListeningDevice device;
  LinuxTimerTick tick(device);
  CountingTickHandler handler;
  ASSERT_TRUE(tick.start(handler));
  handler.waitFor(1);
  tick.pause();
  const int pausedAt = handler.ticks;
  EXPECT_EQ(handler.ticks, pausedAt);
  tick.resume();
  handler.waitFor(pausedAt + 1);
  tick.stop();
  std::lock_guard lock(device.mutex);
  // A count begun anew by resume would show here as a second 0.
  for (std::size_t i = 0; i < device.heard.size(); ++i) EXPECT_EQ(device.heard[i], i);
}

TEST(LinuxTimerTick, NoTickWithoutAnAudibleDevice) {
  ListeningDevice silent(false);
  LinuxTimerTick tick(silent);
  CountingTickHandler handler;
  // The refused start does not keep the handler, so the resume below has nothing to start.
  EXPECT_FALSE(tick.start(handler));
  tick.pause();
  tick.resume();
  tick.stop();
  EXPECT_EQ(handler.ticks, 0);
}

}  // namespace
}  // namespace tessaryn::platform
