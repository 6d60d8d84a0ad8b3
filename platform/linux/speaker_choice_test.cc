/*
 * Follows speaker settings from their text through parseSpeakerChoice and openSpeaker to the
 * device that results. Settings that cannot give sound must still return a device, silent and with
 * its reason; the file settings must return audible ones.
 */
#include "platform/linux/speaker_choice.h"

#include <gtest/gtest.h>

#include "testsupport/temp_dir.h"

namespace tessaryn::platform {
namespace {

TEST(SpeakerChoice, ADeviceThatCannotBeOpenedIsSilenceThatSaysWhy) {
  const auto none = openSpeaker(parseSpeakerChoice("none"));
  EXPECT_FALSE(none->audible());
  EXPECT_EQ(none->description(), "none (DOS_SPEAKER=none)");

  const auto unknown = openSpeaker(parseSpeakerChoice("beep"));
  EXPECT_FALSE(unknown->audible());
  EXPECT_EQ(unknown->description(), "none (unknown DOS_SPEAKER=beep)");

  const auto windowsOwn = openSpeaker(parseSpeakerChoice("waveout"));
  EXPECT_FALSE(windowsOwn->audible());
  EXPECT_EQ(windowsOwn->description(), "none (unknown DOS_SPEAKER=waveout)");

  const auto unwritable = openSpeaker(parseSpeakerChoice("log:/nonexistent/dir/tune.log"));
  EXPECT_FALSE(unwritable->audible());
  EXPECT_EQ(unwritable->description(), "none (cannot write /nonexistent/dir/tune.log)");

  // The description is left unchecked because it depends on the build: without ALSA it gives that
  // as the reason, otherwise the device that could not be opened.
  const auto noAlsaDevice = openSpeaker(parseSpeakerChoice("alsa:no-such-device-here"));
  EXPECT_FALSE(noAlsaDevice->audible());
}

TEST(SpeakerChoice, OpensTheFileDevices) {
  testing::TempDir dir;
  const auto log = openSpeaker(parseSpeakerChoice("log:" + (dir / "tune.log")));
  EXPECT_TRUE(log->audible());
  EXPECT_EQ(log->description(), "log " + (dir / "tune.log"));
  const auto wav = openSpeaker(parseSpeakerChoice("wav:" + (dir / "tune.wav")));
  EXPECT_TRUE(wav->audible());
  // Checked while the device is still open: the file must exist from creation on, not only once
  // the device is gone.
  EXPECT_TRUE(dir.exists("tune.wav"));
}

}  // namespace
}  // namespace tessaryn::platform
