/*
 * Checks how a TunePlayer turns tune strings into notes on a speaker. The table cases go through
 * ticksOf, which calls tuneTick by hand against a NoteSpeaker and returns what sounded as a string
 * of runs. The tests after them drive a player directly for what such a string cannot show:
 * defaults restored between tunes, a stop in mid-note, and playTune waiting or returning. The
 * tests that call playTune hook the tick first; those that call tuneTick themselves need no hook.
 */
#include "sound/tune_player.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <string>
#include <string_view>
#include <utility>

#include "sound/testing/fast_tick.h"
#include "sound/tunes.h"

namespace tessaryn {
namespace {

// Remembers what sounds now, as a note index of the table (or -1, silent).
class NoteSpeaker final : public platform::Speaker {
 public:
  // Searches the whole table for the divisor, so that tests can speak of note indexes. There is no
  // break: of two equal entries the higher index would win.
  void sound(std::uint16_t divisor) override {
    const DivisorTable table = buildDivisorTable();
    note = -2;  // a divisor outside the table
    for (int index = 0; index < kNoteCount; ++index)
      if (table[static_cast<std::size_t>(index)] == divisor) note = index;
  }
  void silence() override { note = -1; }
  std::string description() const override { return "test"; }
  // Atomic, so that a test may read it even while a tick on another thread writes it.
  std::atomic<int> note{-1};
};

// Plays `tune` on a virtual tick and describes what sounded on each tick, in
// runs: "36x1 43x3 -x2" is note 36 for one tick, note 43 for three, then two
// silent ticks, the last of them the tick that ended the tune.
std::string ticksOf(std::string_view tune, int maxTicks = 1000) {
  NoteSpeaker speaker;
  platform::NoTimerTick noTick;
  TunePlayer player(speaker, noTick);
  player.startTune(tune);
  std::string runs;
  // NoteSpeaker never stores -3, so the first tick always begins a run, and the count of 0 keeps
  // that first flush from writing anything.
  int current = -3, count = 0;
  auto flush = [&] {
    if (count == 0) return;
    if (!runs.empty()) runs += ' ';
    runs +=
        (current == -1 ? std::string("-") : std::to_string(current)) + "x" + std::to_string(count);
  };
  // The note is read after each tick, so the tick that ends the tune is counted too. For
  // kFoundTune, tick 1 sounds 36, ticks 2 to 4 sound 43, tick 5 sounds 48 and tick 6 is silent and
  // ends it: "36x1 43x3 48x1 -x1". maxTicks bounds a tune that does not end.
  for (int tick = 0; tick < maxTicks && player.playing(); ++tick) {
    player.tuneTick();
    if (speaker.note != current) {
      flush();
      current = speaker.note;
      count = 0;
    }
    ++count;
  }
  // The last run has no change of note after it to flush it.
  flush();
  if (player.playing()) runs += " (still playing)";
  return runs;
}

// `what` becomes the test's name through caseName as well as the failure message, so two
// descriptions must still differ once their punctuation is gone: GoogleTest wants unique names.
struct TickCase {
  const char* what;
  std::string_view tune;
  const char* ticks;
};

class TuneTicks : public ::testing::TestWithParam<TickCase> {};

// A case's name is its description in CamelCase, the tune's signs spelt out
// ("'>' raises one note" is GreaterRaisesOneNote), so that ctest lists it by
// what it checks.
std::string caseName(const ::testing::TestParamInfo<TickCase>& info) {
  static constexpr std::pair<char, std::string_view> kSigns[] = {
      {'<', "Less"}, {'>', "Greater"}, {'=', "Equals"}, {';', "Semicolon"},
      {'+', "Plus"}, {'#', "Hash"},    {'-', "Minus"}};
  std::string name;
  bool wordStart = true;
  for (char c : std::string_view(info.param.what)) {
    // Stays empty when c is not in kSigns, which sends it on to the letter and digit test below.
    std::string_view sign;
    for (const auto& [letter, word] : kSigns)
      if (c == letter) sign = word;
    if (!sign.empty()) {
      name += sign;
      wordStart = true;
    } else if (std::isalnum(static_cast<unsigned char>(c))) {
      name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      wordStart = false;
    } else {
      // Blanks, quotes and other punctuation are dropped, since a test name may not hold them, and
      // only make the next letter a capital: "N0 a rest" becomes N0ARest.
      wordStart = true;
    }
  }
  return name;
}

TEST_P(TuneTicks, SoundTickByTick) {
  EXPECT_EQ(ticksOf(GetParam().tune), GetParam().ticks) << GetParam().what;
}

// At tempo 120 a quarter note is 9 ticks; normal articulation makes the last
// of them silent.
INSTANTIATE_TEST_SUITE_P(
    Tunes, TuneTicks,
    ::testing::Values(
        TickCase{"found tune", kFoundTune, "36x1 43x3 48x1 -x1"},
        TickCase{"illegal user: '<' takes '1' as its letter, index 0", kIllegalUserTune,
                 "17x3 14x5 12x5 0x5 -x1"},
        TickCase{"internal error at tempo 120: blanks skipped, N0 a rest", kInternalErrorTune,
                 "41x5 -x9 41x5 -x1"},
        TickCase{"empty tune ends on the first tick", "", "-x1"},
        TickCase{"no note: ends on the second tick", "t200o3l8", "-x2"},
        TickCase{"normal articulation", "c4", "48x8 -x2"}, TickCase{"staccato", "msc4", "48x7 -x3"},
        TickCase{"legato", "mlc4", "48x9 -x1"},
        TickCase{"M with another letter takes it and keeps staccato", "msmxc4", "48x7 -x3"},
        TickCase{"M takes X, which then skips nothing", "mxc4;d4", "48x8 -x1 50x8 -x2"},
        TickCase{"X skips past ';'", "xc4;d4", "50x8 -x2"},
        TickCase{"X without ';' skips the rest", "xc4d4", "-x2"},
        TickCase{"O without a number is octave 0", "oc4", "0x8 -x2"},
        TickCase{"'=' up to ';' gives the default", "o2o=abc;c4", "48x8 -x2"},
        TickCase{"'=' for a length", "l=;c", "48x8 -x2"},
        TickCase{"octave out of range gives 4", "o2o8c4", "48x8 -x2"},
        TickCase{"length out of range gives 4", "l65c l0c", "48x8 -x1 48x8 -x2"},
        TickCase{"tempo out of range gives 120", "t31c4 t256c4", "48x8 -x1 48x8 -x2"},
        TickCase{"a huge number is out of range", "o99999999999c4", "48x8 -x2"},
        TickCase{"'>' raises one note, not the octave", "o4>c4c4", "60x8 -x1 48x8 -x2"},
        TickCase{"'<' lowers one note", "o4<c4", "36x8 -x2"},
        TickCase{"'>' no higher than octave 7", "o6>c4", "72x8 -x2"},
        TickCase{"'<' no lower than octave 0", "o0<c4", "0x8 -x2"},
        TickCase{"'>' then '<'", "o4><c4", "48x8 -x2"},
        TickCase{"sharp with '+' and '#', flat with '-'", "c+4c#4d-4c+-4",
                 "49x8 -x1 49x8 -x1 49x8 -x1 48x8 -x2"},
        TickCase{"no sharp above the top, no flat below the bottom", "o6b+4o0c-4",
                 "83x8 -x1 0x8 -x2"},
        TickCase{"octave 7 reaches past the table: a rest", "o7d4", "-x10"},
        TickCase{"dots take a quarter off each", "c4.c4..", "48x11 -x1 48x14 -x3"},
        TickCase{"N counts from 1", "n1n49n84", "0x8 -x1 48x8 -x1 83x8 -x2"},
        TickCase{"N0 and N out of range are rests", "n0n85", "-x19"},
        TickCase{"N takes the default length and dots", "n49l8n49.", "48x8 -x1 48x6 -x1"},
        TickCase{"a pause", "p4c", "-x9 48x8 -x2"},
        TickCase{"tempo 255, length 64: zero ticks last until the next", "t255l64cd",
                 "48x1 50x1 -x1"},
        TickCase{"upper and lower case alike", "O3C8", "36x5 -x1"}),
    caseName);

// The first tune changes octave, length, tempo and articulation, and the second must show none of
// it. At the defaults "c4" takes 10 ticks: 8 of sound, 1 silent and 1 that ends the tune. A kept
// octave 2 would leave note 48 unheard, and kept staccato would sound it for only 7 ticks.
TEST(TunePlayer, EachTuneStartsFromTheDefaults) {
  NoteSpeaker speaker;
  platform::NoTimerTick noTick;
  TunePlayer player(speaker, noTick);
  player.startTune("o2l8t255msp");
  while (player.playing()) player.tuneTick();
  EXPECT_EQ(ticksOf("c4"), "48x8 -x2");  // a fresh player, for comparison
  player.startTune("c4");
  int ticks = 0, sounding = 0;
  while (player.playing()) {
    player.tuneTick();
    ++ticks;
    if (speaker.note == 48) ++sounding;
  }
  EXPECT_EQ(ticks, 10);
  EXPECT_EQ(sounding, 8);
}

// One tick into a whole note the sound is still on, so the silence must come from stopTune itself
// and not from a later tick. The tick sent afterwards must not take the tune up again.
TEST(TunePlayer, StopTuneSilencesAtOnce) {
  NoteSpeaker speaker;
  platform::NoTimerTick noTick;
  TunePlayer player(speaker, noTick);
  player.startTune("c1");
  player.tuneTick();
  ASSERT_EQ(speaker.note, 48);
  player.stopTune();
  EXPECT_FALSE(player.playing());
  EXPECT_EQ(speaker.note, -1);
  player.tuneTick();
  EXPECT_EQ(speaker.note, -1);
}

TEST(TunePlayer, PlayTuneWaitsForTheEndOfTheLastSilence) {
  NoteSpeaker speaker;
  testing::FastTick tick;
  TunePlayer player(speaker, tick);
  player.hookTick();
  const int before = tick.ticks;
  player.playTune("msc4");  // 7 ticks of sound, 2 of silence, then the end
  // A lower bound, because the tick that ends the tune adds to the 9 and the source may tick
  // further before the count is read.
  EXPECT_GE(tick.ticks - before, 9);
  EXPECT_FALSE(player.playing());
  EXPECT_EQ(speaker.note, -1);
  player.playTune(kFoundTune);  // a second tune on the same player
  EXPECT_FALSE(player.playing());
}

// A run that plays no tune starts no tick (and so opens no speaker device).
TEST(TunePlayer, TheTickStartsWithTheFirstTuneNotWithTheHook) {
  class CountedStarts final : public platform::TimerTick {
   public:
    // Returns false, as a tick that cannot start, so no tuneTick ever comes from here and playTune
    // has to return without one.
    bool start(platform::TickHandler&) override {
      ++starts;
      return false;
    }
    void stop() override {}
    int starts = 0;
  } tick;
  NoteSpeaker speaker;
  TunePlayer player(speaker, tick);
  player.hookTick();
  EXPECT_EQ(tick.starts, 0);
  player.playTune(kFoundTune);
  EXPECT_EQ(tick.starts, 1);
}

// With no tick to move the tune on, a playTune that waited for its end would hang; it must return
// with the player idle and the speaker silent.
TEST(TunePlayer, WithoutATickPlaysNothingAndReturns) {
  NoteSpeaker speaker;
  platform::NoTimerTick noTick;
  TunePlayer player(speaker, noTick);
  player.hookTick();
  player.playTune(kFoundTune);
  EXPECT_FALSE(player.playing());
  EXPECT_EQ(speaker.note, -1);
}

}  // namespace
}  // namespace tessaryn
