/*
 * Plays the tunes through a real TunePlayer on a recording speaker and a fast tick, then compares
 * the divisors that were sounded with the expected ones. Tunes are written as note indices, which
 * notes() looks up in the divisor table. The tick is hooked before anything is played, and each
 * case gets fresh services, so nothing recorded carries over.
 */
#include "driver/end_tunes.h"

#include <gtest/gtest.h>

#include "services/testing/fake_services.h"
#include "sound/divisor_table.h"
#include "sound/testing/fast_tick.h"
#include "sound/testing/recording_speaker.h"

namespace tessaryn {
namespace {

using testing::TracedServices;

// The divisors of a tune's notes, in order.
std::vector<std::uint16_t> notes(std::initializer_list<int> indices) {
  const DivisorTable table = buildDivisorTable();
  std::vector<std::uint16_t> divisors;
  for (int index : indices) divisors.push_back(table[static_cast<std::size_t>(index)]);
  return divisors;
}

// An empty sounded list means that no tune is due; the test then also expects no trace line and no
// flush of the console.
struct EndCase {
  const char* what;
  RunEnd end;
  bool quiet;
  std::vector<std::uint16_t> sounded;
};

TEST(EndTunes, EachEndPlaysItsTuneAndQuietSilencesTheFirstTwo) {
  const std::vector<std::uint16_t> found = notes({36, 43, 48});
  const std::vector<std::uint16_t> rejected = notes({17, 14, 12, 0});
  const EndCase cases[] = {
      {"found", finished(3), false, found},
      {"found, -q", finished(3), true, {}},
      {"nothing found", finished(0), false, {}},
      {"no noticeboard root", finished(-1), false, {}},
      {"illegal user", illegalUser(), false, rejected},
      {"illegal user, -q", illegalUser(), true, {}},
      {"usage", usageShown(), false, {}},
      {"version", versionShown(), false, {}},
  };
  for (const EndCase& c : cases) {
    TracedServices fake;
    fake.options.quiet = c.quiet;
    testing::RecordingSpeaker speaker;
    testing::FastTick tick;
    TunePlayer player(speaker, tick);
    player.hookTick();
    std::vector<std::string> consoleEvents;
    // The fake console notes its calls in this list, so a single "flush" shows that the output was
    // written out once.
    fake.console.events = &consoleEvents;
    EndTunes tunes(player, speaker, fake.console, fake.trace);
    tunes.playFor(c.end, fake.options);
    EXPECT_EQ(speaker.sounded(), c.sounded) << c.what;
    EXPECT_EQ(speaker.sounding, 0) << c.what << ": the tune has ended";
    EXPECT_EQ(fake.output(), c.sounded.empty() ? "" : "# Speaker=recording\n") << c.what;
    // The output is written out before a tune, trace line included.
    EXPECT_EQ(consoleEvents,
              c.sounded.empty() ? std::vector<std::string>{} : std::vector<std::string>{"flush"})
        << c.what;
  }
}

TEST(EndTunes, TheInternalErrorTunePlaysEvenWhenQuiet) {
  TracedServices fake;
  // playInternalErrorTune takes no options, so this setting has no way to silence it.
  fake.options.quiet = true;
  testing::RecordingSpeaker speaker;
  testing::FastTick tick;
  TunePlayer player(speaker, tick);
  player.hookTick();
  EndTunes tunes(player, speaker, fake.console, fake.trace);
  tunes.playInternalErrorTune();
  EXPECT_EQ(speaker.sounded(), notes({41, 41}));
}

}  // namespace
}  // namespace tessaryn
