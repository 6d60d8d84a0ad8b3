#pragma once
// DOS_SPEAKER, the speaker device a run plays its tunes on, read once for
// both OSes:
//   auto (or unset)  the OS's own device (Linux: the PC speaker when its event
//                    device is writable, else ALSA's default device; Windows:
//                    the default wave output), else none;
//   none             no sound, and tunes take no time;
//   pcspkr           the PC speaker only (Linux);
//   alsa, alsa:NAME  an ALSA device, "default" when no name is given (Linux);
//   waveout          the default wave output (Windows);
//   wav:FILE         the tunes rendered into a WAV file;
//   log:FILE         one line per tick into a text file.
// Each OS opens the kinds it has; any other kind, or an unknown value, gives
// none, named by the value as it was set.

#include <optional>
#include <string>

namespace tessaryn::platform {

struct SpeakerChoice {
  enum class Kind { Auto, None, PcSpeaker, Alsa, WaveOut, Wav, Log, Unknown };
  Kind kind = Kind::Auto;
  std::string argument;  // the ALSA device name or the file; the value itself when unknown
  std::string setting;   // DOS_SPEAKER as it was set (empty when unset)
};

SpeakerChoice parseSpeakerChoice(const std::optional<std::string>& value);

}  // namespace tessaryn::platform
