#pragma once
// Sound on Linux: the speaker device DOS_SPEAKER chooses and the timer tick
// that times it, owned together so that every way out of the program leaves
// the speaker silent: the owner's end, the process's exit (an exit handler),
// and a signal that ends the process (a handler that silences the device,
// then lets the signal do what it did before).

#include <memory>
#include <string>

#include "platform/linux/linux_timer_tick.h"
#include "platform/sound_device.h"
#include "platform/system.h"

namespace tessaryn::platform {

class LinuxSound {
 public:
  explicit LinuxSound(const System& system);
  ~LinuxSound();
  LinuxSound(const LinuxSound&) = delete;
  LinuxSound& operator=(const LinuxSound&) = delete;

  Speaker& speaker() { return *device_; }
  TimerTick& tick() { return tick_; }
  // For the time a child program runs.
  void pauseTick() { tick_.pause(); }
  void resumeTick() { tick_.resume(); }

  // Stops the tick and closes the device. Once; later calls do nothing.
  void shutDown();

 private:
  // Once the device is open: the exit and signal handlers, when it sounds.
  void deviceOpened();

  std::unique_ptr<SoundDevice> device_;
  LinuxTimerTick tick_;
  bool shutDown_ = false;
};

}  // namespace tessaryn::platform
