/*
 * Turns a parsed speaker choice into a sound device, falling back to a SilentDevice whose
 * description gives the reason. A kind that was asked for by name is not replaced by another
 * device; Auto alone tries several. The file kinds also pass on the host's error, which they read
 * from errno.
 */
#include "platform/linux/speaker_choice.h"

#include <cerrno>
#include <string_view>

#include "platform/linux/alsa_device.h"
#include "platform/linux/host_errors.h"
#include "platform/linux/pc_speaker_device.h"
#include "platform/sound/tick_log_device.h"
#include "platform/sound/wav_device.h"

namespace tessaryn::platform {

namespace {

constexpr std::string_view kDefaultAlsaDevice = "default";

std::unique_ptr<SoundDevice> silent(const std::string& why) {
  return std::make_unique<SilentDevice>("none (" + why + ")");
}

// A file device that could not be made: silent, with the host's error of the
// call that failed (an open or the first write).
std::unique_ptr<SoundDevice> unopenedFile(const std::string& path, int error) {
  // Stands when errno was still 0 after the failed create(): a write fault without a host error
  // number.
  HostFailure failure{0, dos::kWriteFault};
  if (error != 0)
    failure = HostFailure{static_cast<std::uint32_t>(error),
                          dosErrorFromErrno(error, HostOperation::OpenFile)};
  return std::make_unique<SilentDevice>("none (cannot write " + path + ")", failure);
}

std::unique_ptr<SoundDevice> openAlsaOrSay(const std::string& name) {
  // Asked first, so that the reason tells a build without ALSA from a device that would not open.
  if (!alsaBuiltIn()) return silent("built without ALSA");
  if (std::unique_ptr<SoundDevice> device = openAlsaDevice(name)) return device;
  return silent("cannot open ALSA device " + name);
}

}  // namespace

std::unique_ptr<SoundDevice> openSpeaker(const SpeakerChoice& choice) {
  using Kind = SpeakerChoice::Kind;
  switch (choice.kind) {
    case Kind::None: return silent("DOS_SPEAKER=none");
    case Kind::Unknown: return silent("unknown DOS_SPEAKER=" + choice.argument);
    case Kind::WaveOut:  // Windows' own
      // Shows the setting where Unknown shows the argument, so waveout reads "none (unknown
      // DOS_SPEAKER=waveout)".
      return silent("unknown DOS_SPEAKER=" + choice.setting);
    case Kind::PcSpeaker:
      if (std::unique_ptr<SoundDevice> device = PcSpeakerDevice::open()) return device;
      return silent("no writable PC speaker event device");
    case Kind::Alsa: return openAlsaOrSay(choice.argument);
    case Kind::Wav:
      // Calls that succeed need not reset errno, so without this an older error could be reported
      // as the reason create() failed.
      errno = 0;
      if (std::unique_ptr<SoundDevice> device = WavDevice::create(choice.argument)) return device;
      return unopenedFile(choice.argument, errno);
    case Kind::Log:
      errno = 0;
      if (std::unique_ptr<SoundDevice> device = TickLogDevice::create(choice.argument))
        return device;
      return unopenedFile(choice.argument, errno);
    case Kind::Auto: break;
  }
  // Auto arrives here: the PC speaker is preferred, then ALSA's default device if built in. The
  // reason covers both attempts.
  if (std::unique_ptr<SoundDevice> device = PcSpeakerDevice::open()) return device;
  if (alsaBuiltIn())
    if (std::unique_ptr<SoundDevice> device = openAlsaDevice(std::string(kDefaultAlsaDevice)))
      return device;
  return silent(alsaBuiltIn() ? "no PC speaker, no ALSA device"
                              : "no PC speaker, built without ALSA");
}

}  // namespace tessaryn::platform
