/*
 * Maps a parsed speaker choice to a device; wherever none can be made, a SilentDevice carrying the
 * reason stands in, so callers have no null to handle. WindowsSound builds its device through that
 * mapping, hands it to the timer tick, and on shutdown ends the tick before it touches the device.
 */
#include "platform/windows/windows_sound.h"

#include <windows.h>

#include "platform/sound/deferred_sound_device.h"
#include "platform/sound/tick_log_device.h"
#include "platform/sound/wav_device.h"
#include "platform/windows/wave_out_device.h"
#include "platform/windows/windows_errors.h"

namespace tessaryn::platform {

namespace {

std::unique_ptr<SoundDevice> silent(const std::string& why) {
  return std::make_unique<SilentDevice>("none (" + why + ")");
}

// A file device that could not be made: silent, with Windows' error of the
// call that failed.
std::unique_ptr<SoundDevice> unopenedFile(const std::string& path) {
  // Read before anything else here can overwrite the thread's last error. Zero means Windows gave
  // no reason, and the plain write fault stands.
  const DWORD error = GetLastError();
  HostFailure failure{0, dos::kWriteFault};
  if (error != 0) failure = HostFailure{error, dosErrorFromWindows(error)};
  return std::make_unique<SilentDevice>("none (cannot write " + path + ")", failure);
}

}  // namespace

std::unique_ptr<SoundDevice> openWindowsSpeaker(const SpeakerChoice& choice) {
  using Kind = SpeakerChoice::Kind;
  switch (choice.kind) {
    case Kind::Auto:
    case Kind::WaveOut:
      // The wave output is opened when a tune is about to play, not at the start.
      return std::make_unique<DeferredSoundDevice>([]() -> std::unique_ptr<SoundDevice> {
        if (std::unique_ptr<SoundDevice> device = openWaveOutDevice()) return device;
        return silent("no waveOut device");
      });
    case Kind::None: return silent("DOS_SPEAKER=none");
    case Kind::Wav:
      if (std::unique_ptr<SoundDevice> device = WavDevice::create(choice.argument)) return device;
      return unopenedFile(choice.argument);
    case Kind::Log:
      if (std::unique_ptr<SoundDevice> device = TickLogDevice::create(choice.argument))
        return device;
      return unopenedFile(choice.argument);
    case Kind::PcSpeaker:  // Linux's own
    case Kind::Alsa:
    case Kind::Unknown: break;
  }
  return silent("unknown DOS_SPEAKER=" + choice.setting);
}

// device_ is declared before tick_, so it exists when tick_ binds to it and outlives it at
// destruction.
WindowsSound::WindowsSound(const System& system)
    : device_(openWindowsSpeaker(parseSpeakerChoice(system.environment("DOS_SPEAKER")))),
      tick_(*device_) {}

WindowsSound::~WindowsSound() { shutDown(); }

void WindowsSound::shutDown() {
  if (shutDown_) return;
  shutDown_ = true;
  // stop() joins the tick thread, so no tick can reach the device while it is silenced and closed.
  tick_.stop();
  device_->silence();
  device_->close();
}

}  // namespace tessaryn::platform
