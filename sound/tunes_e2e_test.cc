// The built program's tunes, end to end: the speaker device is a tick log, a
// WAV file or ALSA's file plugin, and what the run played is read back from
// it. Lengths are counted in ticks from the recording, never on a clock.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sound/divisor_table.h"
#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

using testing::ProgramResult;
using testing::TempDir;

constexpr double kTimerClockHz = 1193180.0;
constexpr double kSampleRate = 44100.0;
constexpr double kSamplesPerTick = kSampleRate * 65536.0 / kTimerClockHz;  // about 2422

// What sounded for how long: a divisor (0 silent) and a number of ticks.
struct Note {
  int divisor;
  double ticks;
};

std::uint16_t divisorOf(int noteIndex) {
  return buildDivisorTable()[static_cast<std::size_t>(noteIndex)];
}

class TunesEndToEnd : public ::testing::Test {
 protected:
  // A noticeboard root with one new message for JOHN: the count is 1.
  TunesEndToEnd() {
    tmp.write("nb/nb.id", "LONGNAME: Notices\r\n");
    tmp.write("nb/0000001A.CNB", "From: mary@acme.example\r\nSubject: Welcome\r\n\r\nBody.\r\n");
    tmp.makeDir("pmail/john");
  }

  ProgramResult run(const std::string& speaker, std::vector<std::string> arguments,
                    bool withUser = true) {
    testing::ProgramRun invocation = testing::siteRun(tmp.path(), std::move(arguments));
    invocation.environment["DOS_SPEAKER"] = speaker;
    if (!withUser) invocation.environment.erase("PMUSER");
    return testing::run(invocation);
  }

  // The tick log as notes: consecutive ticks of the same divisor, the
  // trailing silence left out. Fails when a tick is missing.
  std::vector<Note> loggedNotes(const std::string& file) {
    std::istringstream lines(tmp.read(file));
    std::vector<Note> notes;
    std::string tickText, sounding;
    long previous = -1;
    while (lines >> tickText >> sounding) {
      const long tick = std::stol(tickText);
      if (previous >= 0) {
        EXPECT_EQ(tick, previous + 1) << "a tick is missing in the log";
      }
      previous = tick;
      const int divisor = sounding == "off" ? 0 : std::stoi(sounding);
      if (!notes.empty() && notes.back().divisor == divisor) {
        notes.back().ticks += 1;
      } else {
        notes.push_back({divisor, 1});
      }
    }
    if (!notes.empty() && notes.back().divisor == 0) notes.pop_back();
    return notes;
  }

  TempDir tmp;
};

// A recording's samples as notes: runs of a square wave whose half periods
// stay alike, with their frequency turned back into a divisor and their
// length into ticks; silence between them is a note of divisor 0. Stray
// pieces shorter than a few periods (a wave cut at a tick) are left out.
std::vector<Note> notesOfSamples(const std::vector<std::int16_t>& samples) {
  struct Run {
    int sign;
    std::size_t length;
  };
  std::vector<Run> runs;
  for (std::int16_t sample : samples) {
    const int sign = sample > 0 ? 1 : (sample < 0 ? -1 : 0);
    if (!runs.empty() && runs.back().sign == sign)
      ++runs.back().length;
    else
      runs.push_back({sign, 1});
  }
  std::vector<Note> notes;
  std::size_t i = 0;
  while (i < runs.size()) {
    if (runs[i].sign == 0) {
      notes.push_back({0, runs[i].length / kSamplesPerTick});
      ++i;
      continue;
    }
    std::size_t end = i + 1, span = runs[i].length;
    while (end < runs.size() && runs[end].sign != 0 &&
           std::labs(static_cast<long>(runs[end].length) -
                     static_cast<long>(runs[end - 1].length)) <= 2) {
      span += runs[end].length;
      ++end;
    }
    const std::size_t halfPeriods = end - i;
    if (halfPeriods >= 6) {
      const double hertz = halfPeriods / 2.0 / (span / kSampleRate);
      notes.push_back(
          {static_cast<int>(std::lround(kTimerClockHz / hertz)), span / kSamplesPerTick});
    }
    i = end;
  }
  // Silence before the first note and after the last is not the tune's.
  while (!notes.empty() && notes.front().divisor == 0) notes.erase(notes.begin());
  while (!notes.empty() && notes.back().divisor == 0) notes.pop_back();
  return notes;
}

// Each note's divisor within 2 % (the pitch a listener hears) and its
// length within a tick.
void expectNotes(const std::vector<Note>& heard, const std::vector<Note>& expected) {
  ASSERT_EQ(heard.size(), expected.size());
  for (std::size_t n = 0; n < expected.size(); ++n) {
    EXPECT_NEAR(heard[n].divisor, expected[n].divisor, expected[n].divisor * 0.02) << "note " << n;
    EXPECT_NEAR(heard[n].ticks, expected[n].ticks, 1.0) << "note " << n;
  }
}

const std::vector<Note> kFoundNotes = {{divisorOf(36), 1}, {divisorOf(43), 3}, {divisorOf(48), 1}};

TEST_F(TunesEndToEnd, TheFoundTuneTickByTickUnlessQuiet) {
  ProgramResult result = run("log:" + (tmp / "tune.log"), {"-o", "-x"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError, "");
  EXPECT_NE(result.standardOutput.find("# Speaker=log " + (tmp / "tune.log") + "\n"),
            std::string::npos)
      << result.standardOutput;
  const std::vector<Note> notes = loggedNotes("tune.log");
  ASSERT_EQ(notes.size(), 3u) << tmp.read("tune.log");
  for (std::size_t n = 0; n < notes.size(); ++n) {
    EXPECT_EQ(notes[n].divisor, kFoundNotes[n].divisor) << "note " << n;
    EXPECT_EQ(notes[n].ticks, kFoundNotes[n].ticks) << "note " << n;
  }

  result = run("log:" + (tmp / "quiet.log"), {"-o", "-q"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(tmp.exists("quiet.log"));
  EXPECT_EQ(tmp.read("quiet.log"), "");
}

TEST_F(TunesEndToEnd, NothingFoundPlaysNothing) {
  tmp.write("pmail/john/nb.off", "<ROOT>\r\n");
  const ProgramResult result = run("log:" + (tmp / "tune.log"), {});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(tmp.read("tune.log"), "");
}

TEST_F(TunesEndToEnd, TheIllegalUserTuneBeforeExitCode222UnlessQuiet) {
  ProgramResult result = run("log:" + (tmp / "tune.log"), {}, false);
  EXPECT_EQ(result.exitCode, 222);
  const std::vector<Note> notes = loggedNotes("tune.log");
  ASSERT_EQ(notes.size(), 4u) << tmp.read("tune.log");
  const std::vector<Note> expected = {
      {divisorOf(17), 3}, {divisorOf(14), 5}, {divisorOf(12), 5}, {divisorOf(0), 5}};
  for (std::size_t n = 0; n < notes.size(); ++n) {
    EXPECT_EQ(notes[n].divisor, expected[n].divisor) << "note " << n;
    EXPECT_EQ(notes[n].ticks, expected[n].ticks) << "note " << n;
  }

  result = run("log:" + (tmp / "quiet.log"), {"-q"}, false);
  EXPECT_EQ(result.exitCode, 222);
  EXPECT_EQ(tmp.read("quiet.log"), "");
}

std::vector<std::int16_t> samplesOf(const std::string& bytes, std::size_t from) {
  std::vector<std::int16_t> samples((bytes.size() - std::min(from, bytes.size())) / 2);
  if (!samples.empty()) std::memcpy(samples.data(), bytes.data() + from, samples.size() * 2);
  return samples;  // little-endian, as this machine
}

TEST_F(TunesEndToEnd, TheFoundTuneAsAWavFile) {
  const ProgramResult result = run("wav:" + (tmp / "tune.wav"), {"-o"});
  EXPECT_EQ(result.exitCode, 1);
  const std::string wav = tmp.read("tune.wav");
  ASSERT_GT(wav.size(), 44u);
  ASSERT_EQ(wav.substr(0, 4), "RIFF");
  ASSERT_EQ(wav.substr(36, 4), "data");
  std::uint32_t dataBytes = 0;
  std::memcpy(&dataBytes, wav.data() + 40, 4);
  EXPECT_EQ(dataBytes, wav.size() - 44);
  expectNotes(notesOfSamples(samplesOf(wav, 44)), kFoundNotes);
}

TEST_F(TunesEndToEnd, TheFoundTuneThroughAlsa) {
#ifndef TESSARYN_HAVE_ALSA
  GTEST_SKIP() << "built without ALSA";
#endif
  const std::string device = "alsa:file:FILE=" + (tmp / "tune.raw") + ",FORMAT=raw";
  const ProgramResult result = run(device, {"-o"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError, "");
  expectNotes(notesOfSamples(samplesOf(tmp.read("tune.raw"), 0)), kFoundNotes);
}

// libasound is loaded only by a run whose tune plays through ALSA: a run
// with a tune on another device, or with nothing found, never loads it (the
// dynamic loader names each library it loads, with LD_DEBUG=files).
TEST_F(TunesEndToEnd, OnlyATuneThroughAlsaLoadsTheAlsaLibrary) {
#ifndef TESSARYN_HAVE_ALSA
  GTEST_SKIP() << "built without ALSA";
#endif
  struct Case {
    const char* name;
    std::string speaker;
    bool nothingFound;
    bool loadsAlsa;
  };
  const Case cases[] = {
      {"tune through ALSA", "alsa:file:FILE=" + (tmp / "tune.raw") + ",FORMAT=raw", false, true},
      {"tune into a WAV file", "wav:" + (tmp / "tune.wav"), false, false},
      {"nothing found", "alsa:file:FILE=" + (tmp / "none.raw") + ",FORMAT=raw", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ProgramRun invocation =
        testing::siteRun(tmp.path(), c.nothingFound ? std::vector<std::string>{"-o", "-y"}
                                                    : std::vector<std::string>{"-o"});
    invocation.environment["DOS_SPEAKER"] = c.speaker;
    invocation.environment["LD_DEBUG"] = "files";
    if (c.nothingFound) static_cast<void>(testing::run(invocation));  // marks the message read
    const ProgramResult result = testing::run(invocation);
    EXPECT_EQ(result.exitCode, c.nothingFound ? 0 : 1);
    EXPECT_EQ(result.standardError.find("libasound") != std::string::npos, c.loadsAlsa)
        << result.standardError.substr(0, 2000);
  }
}

#ifndef _WIN32
// A kill in the middle of a tune ends the run as the kill would have, and
// the recordings stay whole: every log line complete, the WAV header true
// (up to the tick being written at the moment of the kill).
TEST_F(TunesEndToEnd, AKillDuringATuneEndsTheRunAndLeavesTheRecordingsWhole) {
  for (const std::string kind : {"log", "wav"}) {
    const std::string file = tmp / ("killed." + kind);
    const std::string speaker = "DOS_SPEAKER=" + kind + ":" + file;
    // The illegal-user tune lasts about a second: time enough to be killed in.
    const std::string drive = "DOS_DRIVE_C=" + tmp.path();
    const std::string program = testing::buildPath("tessaryn");
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    char* envp[] = {const_cast<char*>("LANG=C"), const_cast<char*>(drive.c_str()),
                    const_cast<char*>(speaker.c_str()), nullptr};
    const std::size_t begun = kind == "wav" ? 44 : 0;
    // On a busy machine the run may take long to reach its tune, or this
    // test may look again only once the tune is over; a run that ended
    // before the kill reached it is tried again.
    int status = 0;
    bool killedDuringTheTune = false;
    for (int attempt = 1; attempt <= 5 && !killedDuringTheTune; ++attempt) {
      SCOPED_TRACE(kind + ", attempt " + std::to_string(attempt));
      std::filesystem::remove(file);
      posix_spawn_file_actions_t actions;
      posix_spawn_file_actions_init(&actions);
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
      pid_t child = 0;
      ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp), 0);
      posix_spawn_file_actions_destroy(&actions);
      // Waits for the tune to have begun (the recording grows past its
      // header) or for the run to end, however long the machine takes.
      const auto running = [child] {
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
      };
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (tmp.read("killed." + kind).size() <= begun && running() &&
             std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ASSERT_EQ(kill(child, SIGTERM), 0);
      ASSERT_EQ(waitpid(child, &status, 0), child);
      killedDuringTheTune = WIFSIGNALED(status);
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << kind << ": exit status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM) << kind;
    const std::string recording = tmp.read("killed." + kind);
    ASSERT_GT(recording.size(), begun) << kind;
    if (kind == "log") {
      EXPECT_EQ(recording.back(), '\n');
    } else {
      std::uint32_t dataBytes = 0;
      std::memcpy(&dataBytes, recording.data() + 40, 4);
      EXPECT_LE(dataBytes, recording.size() - 44);
      EXPECT_LE(recording.size() - 44 - dataBytes, 2 * 2423u) << "more than a tick unaccounted";
    }
  }
}
#endif  // _WIN32

}  // namespace
}  // namespace tessaryn
