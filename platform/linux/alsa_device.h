#pragma once
// DOS_SPEAKER=alsa or alsa:DEVICE: the tone as a square wave on a sound card
// through ALSA (on a desktop this reaches PipeWire or PulseAudio through
// ALSA's own plugins). Present only in a build with ALSA.

#include <memory>
#include <string>

#include "platform/sound_device.h"

namespace tessaryn::platform {

// True when this build can play through ALSA.
bool alsaBuiltIn();

// Opens the ALSA playback device `name` ("default", "hw:0", "file:FILE=...");
// null when it cannot be opened, is busy, or the build has no ALSA. Prints
// nothing: ALSA's own messages are silenced.
std::unique_ptr<SoundDevice> openAlsaDevice(const std::string& name);

}  // namespace tessaryn::platform
