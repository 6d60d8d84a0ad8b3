#pragma once
// The speaker device named by DOS_SPEAKER:
//   auto (or unset)  the PC speaker when its event device is writable, else
//                    ALSA's default device, else none;
//   none             no sound, and tunes take no time;
//   pcspkr           the PC speaker only;
//   alsa, alsa:NAME  an ALSA device ("default" when no name is given);
//   wav:FILE         the tunes rendered into a WAV file;
//   log:FILE         one line per tick into a text file.
// A device that cannot be opened, or an unknown value, gives none. Nothing is
// printed; the description says what was chosen and why, and a file that
// cannot be written is the device's openFailure().

#include <memory>
#include <optional>
#include <string>

#include "platform/sound_device.h"

namespace tessaryn::platform {

struct SpeakerChoice {
  enum class Kind { Auto, None, PcSpeaker, Alsa, Wav, Log, Unknown };
  Kind kind = Kind::Auto;
  std::string argument;  // the ALSA device name or the file
};

SpeakerChoice parseSpeakerChoice(const std::optional<std::string>& value);

// Opens the device chosen; never null (a SilentDevice that says why).
std::unique_ptr<SoundDevice> openSpeaker(const SpeakerChoice& choice);

}  // namespace tessaryn::platform
