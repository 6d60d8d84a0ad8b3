#pragma once
// Sound on Windows: the speaker device DOS_SPEAKER chooses and the timer
// tick that times it, owned together so that the program's end leaves the
// speaker silent. DOS_SPEAKER (platform/sound/dos_speaker.h): auto (or
// unset) and waveout the default wave output device, else none; none, a WAV
// file or a tick log as on Linux. The Linux devices (pcspkr, alsa) and
// anything else give none.

#include <memory>

#include "platform/sound/dos_speaker.h"
#include "platform/sound_device.h"
#include "platform/system.h"
#include "platform/windows/windows_timer_tick.h"

namespace tessaryn::platform {

class WindowsSound {
 public:
  explicit WindowsSound(const System& system);
  ~WindowsSound();
  WindowsSound(const WindowsSound&) = delete;
  WindowsSound& operator=(const WindowsSound&) = delete;

  Speaker& speaker() { return *device_; }
  TimerTick& tick() { return tick_; }
  void pauseTick() { tick_.pause(); }
  void resumeTick() { tick_.resume(); }
  // Stops the tick and closes the device. Once; later calls do nothing.
  void shutDown();

 private:
  std::unique_ptr<SoundDevice> device_;
  WindowsTimerTick tick_;
  bool shutDown_ = false;
};

// The device DOS_SPEAKER names; never null (a SilentDevice that says why).
std::unique_ptr<SoundDevice> openWindowsSpeaker(const SpeakerChoice& choice);

}  // namespace tessaryn::platform
