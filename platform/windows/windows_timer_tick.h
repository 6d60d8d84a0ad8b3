#pragma once
// The timer tick on Windows: a thread of its own that waits on a
// high-resolution waitable timer (a plain one where Windows has none) for
// absolute deadlines every kTickDivisor / kTimerClockHz seconds (about
// 54.9 ms) from the start, so a late tick does not move the ones after it;
// then calls the handler and lets the sound device hear the tick.

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/sound_device.h"
#include "platform/timer_tick.h"

namespace tessaryn::platform {

class WindowsTimerTick final : public TimerTick {
 public:
  // With an inaudible device no tick runs: start returns false.
  explicit WindowsTimerTick(SoundDevice& device);
  ~WindowsTimerTick() override;
  WindowsTimerTick(const WindowsTimerTick&) = delete;
  WindowsTimerTick& operator=(const WindowsTimerTick&) = delete;

  bool start(TickHandler& handler) override;
  void stop() override;
  // While a child program runs the thread ends, and comes back afterwards
  // with the same handler (ticks keep their count).
  void pause();
  void resume();

 private:
  void startThread();
  void endThread();
  void run(TickHandler& handler);

  SoundDevice& device_;
  TickHandler* handler_ = nullptr;
  std::uint64_t ticks_ = 0;
  std::thread thread_;
  void* stopEvent_;
};

}  // namespace tessaryn::platform
