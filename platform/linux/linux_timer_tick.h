#pragma once
// The timer tick on Linux: a thread of its own that wakes on the monotonic
// clock every kTickDivisor / kTimerClockHz seconds (about 54.9 ms), calls the
// handler, then lets the sound device hear the tick. Deadlines are counted
// from the start, so a late tick does not move the ones after it. The thread
// blocks every signal: signals stay with the program's own thread.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/sound_device.h"
#include "platform/timer_tick.h"

namespace tessaryn::platform {

class LinuxTimerTick final : public TimerTick {
 public:
  // With an inaudible device no tick runs: start returns false.
  explicit LinuxTimerTick(SoundDevice& device) : device_(device) {}
  ~LinuxTimerTick() override { stop(); }
  LinuxTimerTick(const LinuxTimerTick&) = delete;
  LinuxTimerTick& operator=(const LinuxTimerTick&) = delete;

  // Starts the thread, or starts it again when it could not be had before
  // (a thread that cannot be created gives no tick: false).
  bool start(TickHandler& handler) override;
  void stop() override;

  // While a child program runs the thread ends, and comes back afterwards
  // with the same handler (ticks keep their count). Nothing when not started.
  void pause();
  void resume();

 private:
  void startThread();
  void endThread();
  void run(TickHandler& handler);

  SoundDevice& device_;
  TickHandler* handler_ = nullptr;  // set while started; foreground only
  std::uint64_t ticks_ = 0;         // the thread's, between runs the foreground's
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
};

}  // namespace tessaryn::platform
