#pragma once
// A tick handler for the tests of the tick's sources: it counts the ticks
// and lets a test wait, without a clock, until a number of them has come.

#include <atomic>

#include "platform/timer_tick.h"

namespace tessaryn::testing {

class CountingTickHandler final : public platform::TickHandler {
 public:
  void onTick() override {
    ++ticks;
    ticks.notify_all();
  }
  // Waits until `count` ticks have come.
  void waitFor(int count) {
    for (int seen = ticks; seen < count; seen = ticks) ticks.wait(seen);
  }
  std::atomic<int> ticks{0};
};

}  // namespace tessaryn::testing
