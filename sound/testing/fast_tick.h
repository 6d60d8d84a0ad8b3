#pragma once
// A timer tick for tests: ticks as fast as the handler takes them, on a
// thread of its own, so that a tune plays to its end at once.

#include <atomic>
#include <thread>

#include "platform/timer_tick.h"

namespace tessaryn::testing {

class FastTick final : public platform::TimerTick {
 public:
  ~FastTick() override { stop(); }
  bool start(platform::TickHandler& handler) override;
  void stop() override;
  std::atomic<int> ticks{0};

 private:
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace tessaryn::testing
