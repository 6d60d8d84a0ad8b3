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
  HostFailure failure{0, dos::kWriteFault};
  if (error != 0)
    failure = HostFailure{static_cast<std::uint32_t>(error),
                          dosErrorFromErrno(error, HostOperation::OpenFile)};
  return std::make_unique<SilentDevice>("none (cannot write " + path + ")", failure);
}

std::unique_ptr<SoundDevice> openAlsaOrSay(const std::string& name) {
  if (!alsaBuiltIn()) return silent("built without ALSA");
  if (std::unique_ptr<SoundDevice> device = openAlsaDevice(name)) return device;
  return silent("cannot open ALSA device " + name);
}

}  // namespace

SpeakerChoice parseSpeakerChoice(const std::optional<std::string>& value) {
  using Kind = SpeakerChoice::Kind;
  if (!value || value->empty() || *value == "auto") return {Kind::Auto, ""};
  const std::string_view text = *value;
  if (text == "none") return {Kind::None, ""};
  if (text == "pcspkr") return {Kind::PcSpeaker, ""};
  if (text == "alsa") return {Kind::Alsa, std::string(kDefaultAlsaDevice)};
  const std::size_t colon = text.find(':');
  if (colon != std::string_view::npos && colon + 1 < text.size()) {
    const std::string_view name = text.substr(0, colon);
    const std::string argument(text.substr(colon + 1));
    if (name == "alsa") return {Kind::Alsa, argument};
    if (name == "wav") return {Kind::Wav, argument};
    if (name == "log") return {Kind::Log, argument};
  }
  return {Kind::Unknown, *value};
}

std::unique_ptr<SoundDevice> openSpeaker(const SpeakerChoice& choice) {
  using Kind = SpeakerChoice::Kind;
  switch (choice.kind) {
    case Kind::None:
      return silent("DOS_SPEAKER=none");
    case Kind::Unknown:
      return silent("unknown DOS_SPEAKER=" + choice.argument);
    case Kind::PcSpeaker:
      if (std::unique_ptr<SoundDevice> device = PcSpeakerDevice::open()) return device;
      return silent("no writable PC speaker event device");
    case Kind::Alsa:
      return openAlsaOrSay(choice.argument);
    case Kind::Wav:
      errno = 0;
      if (std::unique_ptr<SoundDevice> device = WavDevice::create(choice.argument)) return device;
      return unopenedFile(choice.argument, errno);
    case Kind::Log:
      errno = 0;
      if (std::unique_ptr<SoundDevice> device = TickLogDevice::create(choice.argument)) return device;
      return unopenedFile(choice.argument, errno);
    case Kind::Auto:
      break;
  }
  if (std::unique_ptr<SoundDevice> device = PcSpeakerDevice::open()) return device;
  if (alsaBuiltIn())
    if (std::unique_ptr<SoundDevice> device = openAlsaDevice(std::string(kDefaultAlsaDevice)))
      return device;
  return silent(alsaBuiltIn() ? "no PC speaker, no ALSA device" : "no PC speaker, built without ALSA");
}

}  // namespace tessaryn::platform
