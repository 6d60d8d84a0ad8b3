/*
 * Calls the handler in a loop on a thread of its own until stop() ends the loop and joins the
 * thread.
 */
#include "sound/testing/fast_tick.h"

namespace tessaryn::testing {

bool FastTick::start(platform::TickHandler& handler) {
  if (thread_.joinable()) return true;
  stopping_ = false;
  thread_ = std::thread([this, &handler] {
    while (!stopping_) {
      handler.onTick();
      ++ticks;
      std::this_thread::yield();
    }
  });
  return true;
}

void FastTick::stop() {
  // Set before the join, which would otherwise wait for a loop that never ends.
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

}  // namespace tessaryn::testing
