/*
 * Runs the parser over a table of settings and compares kind, argument and the setting handed back
 * for each row.
 */
#include "platform/sound/dos_speaker.h"

#include <gtest/gtest.h>

namespace tessaryn::platform {
namespace {

using Kind = SpeakerChoice::Kind;

struct ChoiceCase {
  // nullopt stands for a variable that is not set.
  std::optional<std::string> value;
  Kind kind;
  std::string argument;
};

TEST(SpeakerChoice, ReadsDosSpeaker) {
  // The last four rows are refusals: a prefix with nothing after it, a bare "log", the wrong case
  // and an unfamiliar prefix. Each must hand back its whole text as the argument.
  const ChoiceCase cases[] = {
      {std::nullopt, Kind::Auto, ""},
      {"", Kind::Auto, ""},
      {"auto", Kind::Auto, ""},
      {"none", Kind::None, ""},
      {"pcspkr", Kind::PcSpeaker, ""},
      {"waveout", Kind::WaveOut, ""},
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
    EXPECT_EQ(choice.kind, c.kind) << c.value.value_or("(unset)");
    EXPECT_EQ(choice.argument, c.argument) << c.value.value_or("(unset)");
    EXPECT_EQ(choice.setting, c.value.value_or("")) << c.value.value_or("(unset)");
  }
}

}  // namespace
}  // namespace tessaryn::platform
