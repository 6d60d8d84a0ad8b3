/*
 * Checks the parser with a table of settings, and the opener through the descriptions and
 * audibility of the devices it returns. Opener tests build their choices directly, so a parsing
 * mistake cannot upset them. Files go into a temporary directory, and no test needs sound
 * hardware.
 */
#include "platform/linux/speaker_choice.h"

#include <gtest/gtest.h>

#include "testsupport/temp_dir.h"

namespace tessaryn::platform {
namespace {

using Kind = SpeakerChoice::Kind;

struct ChoiceCase {
  std::optional<std::string> value;
  Kind kind;
  std::string argument;
};

TEST(SpeakerChoice, ReadsDosSpeaker) {
  // The last four rows are near misses: a missing argument, a missing colon, the wrong case and an
  // unknown name. Each must keep its whole text as the argument.
  const ChoiceCase cases[] = {
      {std::nullopt, Kind::Auto, ""},
      {"", Kind::Auto, ""},
      {"auto", Kind::Auto, ""},
      {"none", Kind::None, ""},
      {"pcspkr", Kind::PcSpeaker, ""},
      {"alsa", Kind::Alsa, "default"},
      {"alsa:hw:1,0", Kind::Alsa, "hw:1,0"},
      {"alsa:file:FILE=/tmp/a b.raw,FORMAT=raw", Kind::Alsa, "file:FILE=/tmp/a b.raw,FORMAT=raw"},
      {"wav:/tmp/tune.wav", Kind::Wav, "/tmp/tune.wav"},
      {"log:tune.log", Kind::Log, "tune.log"},
      {"wav:", Kind::Unknown, "wav:"},
      {"log", Kind::Unknown, "log"},
      {"PCSPKR", Kind::Unknown, "PCSPKR"},
      {"beep:1", Kind::Unknown, "beep:1"},
  };
  for (const ChoiceCase& c : cases) {
    const SpeakerChoice choice = parseSpeakerChoice(c.value);
    // The label tells an unset value from an empty one when a row fails.
    EXPECT_EQ(choice.kind, c.kind) << c.value.value_or("(unset)");
    EXPECT_EQ(choice.argument, c.argument) << c.value.value_or("(unset)");
  }
}

TEST(SpeakerChoice, ADeviceThatCannotBeOpenedIsSilenceThatSaysWhy) {
  const auto none = openSpeaker({Kind::None, ""});
  EXPECT_FALSE(none->audible());
  EXPECT_EQ(none->description(), "none (DOS_SPEAKER=none)");

  const auto unknown = openSpeaker({Kind::Unknown, "beep"});
  EXPECT_FALSE(unknown->audible());
  EXPECT_EQ(unknown->description(), "none (unknown DOS_SPEAKER=beep)");

  const auto unwritable = openSpeaker({Kind::Log, "/nonexistent/dir/tune.log"});
  EXPECT_FALSE(unwritable->audible());
  EXPECT_EQ(unwritable->description(), "none (cannot write /nonexistent/dir/tune.log)");

  // The description is left unchecked because it depends on the build: without ALSA the reason is
  // a different one.
  const auto noAlsaDevice = openSpeaker({Kind::Alsa, "no-such-device-here"});
  EXPECT_FALSE(noAlsaDevice->audible());
}

TEST(SpeakerChoice, OpensTheFileDevices) {
  // Declared before the devices, so it is destroyed after them.
  testing::TempDir dir;
  const auto log = openSpeaker({Kind::Log, dir / "tune.log"});
  EXPECT_TRUE(log->audible());
  EXPECT_EQ(log->description(), "log " + (dir / "tune.log"));
  const auto wav = openSpeaker({Kind::Wav, dir / "tune.wav"});
  EXPECT_TRUE(wav->audible());
  // The device is still alive here, so the file must exist from creation on, not only once the
  // device is destroyed.
  EXPECT_TRUE(dir.exists("tune.wav"));
}

}  // namespace
}  // namespace tessaryn::platform
