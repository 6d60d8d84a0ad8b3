#pragma once
// The speaker device DOS_SPEAKER names on Linux (platform/sound/dos_speaker.h):
// the PC speaker, ALSA, a WAV file or a tick log. A device that cannot be
// opened, waveout, or an unknown value, gives none. Nothing is printed; the
// description says what was chosen and why, and a file that cannot be
// written is the device's openFailure().

#include <memory>

#include "platform/sound/dos_speaker.h"
#include "platform/sound_device.h"

namespace tessaryn::platform {

// Opens the device chosen; never null (a SilentDevice that says why).
std::unique_ptr<SoundDevice> openSpeaker(const SpeakerChoice& choice);

}  // namespace tessaryn::platform
