#pragma once
// DOS_SPEAKER=waveout (and auto): the tune played as the same square wave a
// WAV recording holds, through winmm's waveOut, one buffer per tick, so the
// sound keeps the tick's time.

#include <memory>

#include "platform/sound_device.h"

namespace tessaryn::platform {

// The default wave output device; null when there is none.
std::unique_ptr<SoundDevice> openWaveOutDevice();

}  // namespace tessaryn::platform
