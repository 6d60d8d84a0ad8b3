/*
 * Runs the tick on a thread that waits for either a stop event or a timer. start and resume create
 * the thread, stop and pause signal the event and join it; only stop forgets the handler, which is
 * why resume can go on after a pause but not after a stop.
 */
#include "platform/windows/windows_timer_tick.h"

#include <windows.h>

#include <system_error>

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace tessaryn::platform {

namespace {

// Tick `count` after the start, in the 100 ns units of a file time, exact in
// integer arithmetic.
std::uint64_t tickOffset(std::uint64_t count) {
  // Whole seconds and the remainder are scaled apart, so the product with 10'000'000 stays small
  // even for large counts. Tick 1 comes out near 549'000.
  const std::uint64_t cycles = count * kTickDivisor;
  return cycles / kTimerClockHz * 10'000'000 +
         (cycles % kTimerClockHz) * 10'000'000 / kTimerClockHz;
}

std::uint64_t nowAsFileTime() {
  FILETIME now;
  GetSystemTimePreciseAsFileTime(&now);
  return (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
}

HANDLE createTimer() {
  HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                        TIMER_ALL_ACCESS);
  if (!timer) timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  return timer;
}

}  // namespace

// A manual-reset event, so a stop signal stays set until startThread clears it.
WindowsTimerTick::WindowsTimerTick(SoundDevice& device)
    : device_(device), stopEvent_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

WindowsTimerTick::~WindowsTimerTick() {
  stop();
  if (stopEvent_) CloseHandle(stopEvent_);
}

bool WindowsTimerTick::start(TickHandler& handler) {
  if (!device_.audible() || !stopEvent_ || (handler_ != nullptr && handler_ != &handler))
    return false;
  if (handler_ == nullptr) handler_ = &handler;
  if (!thread_.joinable()) startThread();
  return thread_.joinable();
}

void WindowsTimerTick::stop() {
  endThread();
  handler_ = nullptr;
}

void WindowsTimerTick::pause() { endThread(); }

void WindowsTimerTick::resume() {
  if (handler_ != nullptr && !thread_.joinable()) startThread();
}

void WindowsTimerTick::startThread() {
  // Must come before the thread exists: the signal left by the last endThread would end it at its
  // first wait.
  ResetEvent(stopEvent_);
  try {
    thread_ = std::thread([this, handler = handler_] { run(*handler); });
  } catch (const std::system_error&) {
    // No thread to be had: no tick, until a later start tries again.
  }
}

void WindowsTimerTick::endThread() {
  if (!thread_.joinable()) return;
  SetEvent(stopEvent_);
  // Waits for a running handler to return, so this must not be called from the tick thread itself.
  thread_.join();
}

void WindowsTimerTick::run(TickHandler& handler) {
  HANDLE timer = createTimer();
  if (!timer) return;
  // Taken anew by each thread, so ticks missed during a pause are not made up; ticks_ counts on.
  const std::uint64_t start = nowAsFileTime();
  const HANDLE waits[2] = {stopEvent_, timer};
  for (std::uint64_t sinceStart = 1;; ++sinceStart) {
    LARGE_INTEGER due;
    due.QuadPart = static_cast<LONGLONG>(start + tickOffset(sinceStart));  // absolute: positive
    if (!SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) break;
    // If both are signalled the lower index is reported, so a stop wins over a due tick.
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 + 1) break;
    handler.onTick();
    device_.afterTick(ticks_++);
  }
  CloseHandle(timer);
}

}  // namespace tessaryn::platform
