#include "platform/windows/windows_sound.h"

#include <windows.h>

#include <string_view>

#include "platform/sound/deferred_sound_device.h"
#include "platform/sound/tick_log_device.h"
#include "platform/sound/wav_device.h"
#include "platform/windows/wave_out_device.h"
#include "platform/windows/windows_errors.h"

namespace tessaryn::platform {

namespace {

std::unique_ptr<SoundDevice> silent(std::string why) {
  return std::make_unique<SilentDevice>("none (" + why + ")");
}

// A file device that could not be made: silent, with Windows' error of the
// call that failed.
std::unique_ptr<SoundDevice> unopenedFile(const std::string& path) {
  const DWORD error = GetLastError();
  HostFailure failure{0, dos::kWriteFault};
  if (error != 0) failure = HostFailure{error, dosErrorFromWindows(error)};
  return std::make_unique<SilentDevice>("none (cannot write " + path + ")", failure);
}

}  // namespace

std::unique_ptr<SoundDevice> openWindowsSpeaker(const std::optional<std::string>& choice) {
  // The wave output is opened when a tune is about to play, not at the start.
  if (!choice || choice->empty() || *choice == "auto" || *choice == "waveout")
    return std::make_unique<DeferredSoundDevice>([]() -> std::unique_ptr<SoundDevice> {
      if (std::unique_ptr<SoundDevice> device = openWaveOutDevice()) return device;
      return silent("no waveOut device");
    });
  const std::string_view text = *choice;
  if (text == "none") return silent("DOS_SPEAKER=none");
  const std::size_t colon = text.find(':');
  if (colon != std::string_view::npos && colon + 1 < text.size()) {
    const std::string_view name = text.substr(0, colon);
    const std::string file(text.substr(colon + 1));
    if (name == "wav") {
      if (std::unique_ptr<SoundDevice> device = WavDevice::create(file)) return device;
      return unopenedFile(file);
    }
    if (name == "log") {
      if (std::unique_ptr<SoundDevice> device = TickLogDevice::create(file)) return device;
      return unopenedFile(file);
    }
  }
  return silent("unknown DOS_SPEAKER=" + *choice);
}

WindowsSound::WindowsSound(const System& system)
    : device_(openWindowsSpeaker(system.environment("DOS_SPEAKER"))), tick_(*device_) {}

WindowsSound::~WindowsSound() { shutDown(); }

void WindowsSound::shutDown() {
  if (shutDown_) return;
  shutDown_ = true;
  tick_.stop();
  device_->silence();
  device_->close();
}

}  // namespace tessaryn::platform
