#pragma once
// The timer tick: kTimerClockHz / kTickDivisor times a second (about 18.2, every
// 54.9 ms), the clock that tunes are timed by.

#include <cstdint>

namespace tessaryn::platform {

// The timer clock; a tick comes every kTickDivisor of its cycles.
inline constexpr std::uint32_t kTimerClockHz = 1'193'180;
inline constexpr std::uint32_t kTickDivisor = 65'536;

class TickHandler {
 public:
  virtual ~TickHandler() = default;
  // Called once per tick, never twice at once. Runs on another thread than
  // the program: it may touch only state the program reads atomically.
  virtual void onTick() = 0;
};

class TimerTick {
 public:
  virtual ~TimerTick() = default;
  // Starts calling `handler` on every tick, unless it is called already;
  // true when ticks will come. A platform without a tick (or without a
  // speaker to time) returns false.
  virtual bool start(TickHandler& handler) = 0;
  // Stops the ticks; once it returns, the handler is not running and will not
  // be called again. Harmless when not started.
  virtual void stop() = 0;
};

// No tick at all.
class NoTimerTick final : public TimerTick {
 public:
  bool start(TickHandler&) override { return false; }
  void stop() override {}
};

// The one NoTimerTick, for platforms without sound (it holds no state).
inline TimerTick& noTimerTick() {
  static NoTimerTick tick;
  return tick;
}

}  // namespace tessaryn::platform
