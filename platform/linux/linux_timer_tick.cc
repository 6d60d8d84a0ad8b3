/*
 * Calls the tick handler from a thread that waits for one deadline after another. start and resume
 * create the thread; stop and pause end it and join it, so no handler call is still running when
 * they return. Only stop forgets the handler, which is how resume tells a paused tick from a
 * stopped one.
 */
#include "platform/linux/linux_timer_tick.h"

#include <signal.h>

#include <chrono>
#include <system_error>

namespace tessaryn::platform {

namespace {

using Clock = std::chrono::steady_clock;

// The moment of tick `count` after the start, exact in integer arithmetic.
Clock::duration tickOffset(std::uint64_t count) {
  const std::uint64_t cycles = count * kTickDivisor;
  const std::uint64_t seconds = cycles / kTimerClockHz;
  // Only the remainder, below kTimerClockHz, is multiplied by a billion; doing that to all the
  // cycles would overflow 64 bits far sooner.
  const std::uint64_t nanoseconds = (cycles % kTimerClockHz) * 1'000'000'000 / kTimerClockHz;
  return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(seconds) +
                                                     std::chrono::nanoseconds(nanoseconds));
}

}  // namespace

bool LinuxTimerTick::start(TickHandler& handler) {
  if (!device_.audible() || (handler_ != nullptr && handler_ != &handler)) return false;
  // Kept even if no thread can be created, so a later start or resume tries again.
  if (handler_ == nullptr) handler_ = &handler;
  if (!thread_.joinable()) startThread();
  return thread_.joinable();
}

void LinuxTimerTick::stop() {
  endThread();
  handler_ = nullptr;
}

void LinuxTimerTick::pause() { endThread(); }

void LinuxTimerTick::resume() {
  if (handler_ != nullptr && !thread_.joinable()) startThread();
}

void LinuxTimerTick::startThread() {
  // Needs no lock: no tick thread exists at this point.
  stopping_ = false;
  // The new thread inherits the signal mask: block everything for it.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  try {
    thread_ = std::thread([this, handler = handler_] { run(*handler); });
  } catch (const std::system_error&) {
    // No thread to be had: no tick, until a later start tries again.
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void LinuxTimerTick::endThread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex, so the change cannot slip in between the thread's check and its sleep
    // and go unnoticed until the deadline.
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void LinuxTimerTick::run(TickHandler& handler) {
  const Clock::time_point start = Clock::now();
  std::uint64_t sinceStart = 0;
  std::unique_lock lock(mutex_);
  while (true) {
    const Clock::time_point deadline = start + tickOffset(++sinceStart);
    if (wake_.wait_until(lock, deadline, [this] { return stopping_; })) return;
    // Released for the calls, so endThread can set stopping_ during a tick; its join then waits
    // for that tick to finish.
    lock.unlock();
    handler.onTick();
    device_.afterTick(ticks_++);
    lock.lock();
  }
}

}  // namespace tessaryn::platform
