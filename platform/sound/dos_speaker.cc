/*
 * Matches a speaker setting by exact, case-sensitive comparison, whole words first and then
 * NAME:ARGUMENT; what fits neither comes back as Unknown with its text kept, and no device is
 * opened here.
 */
#include "platform/sound/dos_speaker.h"

#include <string_view>

namespace tessaryn::platform {

namespace {

constexpr std::string_view kDefaultAlsaDevice = "default";

}  // namespace

SpeakerChoice parseSpeakerChoice(const std::optional<std::string>& value) {
  using Kind = SpeakerChoice::Kind;
  const std::string setting = value.value_or("");
  if (setting.empty() || setting == "auto") return {Kind::Auto, "", setting};
  const std::string_view text = setting;
  if (text == "none") return {Kind::None, "", setting};
  if (text == "pcspkr") return {Kind::PcSpeaker, "", setting};
  if (text == "waveout") return {Kind::WaveOut, "", setting};
  if (text == "alsa") return {Kind::Alsa, std::string(kDefaultAlsaDevice), setting};
  const std::size_t colon = text.find(':');
  // Only the first colon splits, so "alsa:hw:1,0" keeps "hw:1,0" whole. An empty argument, as in
  // "wav:", fails the length test and ends as Unknown.
  if (colon != std::string_view::npos && colon + 1 < text.size()) {
    const std::string_view name = text.substr(0, colon);
    const std::string argument(text.substr(colon + 1));
    if (name == "alsa") return {Kind::Alsa, argument, setting};
    if (name == "wav") return {Kind::Wav, argument, setting};
    if (name == "log") return {Kind::Log, argument, setting};
  }
  return {Kind::Unknown, setting, setting};
}

}  // namespace tessaryn::platform
