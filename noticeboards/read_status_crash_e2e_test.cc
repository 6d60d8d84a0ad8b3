// The read-status file when runs die or meet: -y killed at random moments
// of its save, and ten -y runs of one user at once. Nothing read before may
// ever be lost, and NB.PM# is always whole.
//
// The crash test prints its seed; TESSARYN_CRASH_SEED=<seed> repeats a run.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "noticeboards/read_record.h"
#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"
#include "testsupport/tmux_pane.h"

namespace tessaryn {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::TempDir;

// (name key, key word, identifier): one message recorded as read.
using ReadEntry = std::tuple<std::uint32_t, std::uint16_t, std::uint32_t>;

std::set<ReadEntry> readEntries(const std::string& bytes) {
  std::set<ReadEntry> entries;
  for (std::size_t at = 0; at + kReadRecordSize <= bytes.size(); at += kReadRecordSize) {
    ReadRecord record = decodeReadRecord(std::span<const std::uint8_t, kReadRecordSize>(
        reinterpret_cast<const std::uint8_t*>(bytes.data() + at), kReadRecordSize));
    for (std::uint32_t id : record.slots) {
      if (id == 0) break;
      entries.emplace(std::uint32_t{record.nameKey}, record.keyWord(), id);
    }
  }
  return entries;
}

bool includes(const std::set<ReadEntry>& all, const std::set<ReadEntry>& part) {
  return std::includes(all.begin(), all.end(), part.begin(), part.end());
}

// A child running the program; its output (the trace) comes through a pipe
// when asked for, else it is thrown away.
class Child {
 public:
  Child(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& env,
        bool captureOutput) {
    int pipeEnds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (captureOutput && pipe2(pipeEnds, O_CLOEXEC) == 0) {
      posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    } else {
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = testing::buildPath("tessaryn");
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText{"LANG=C", "DOS_CONSOLE=raw", "PATH=/usr/bin:/bin"};
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    output_ = pipeEnds[0];
    if (output_ >= 0) {
      // The parent writes into the pipe too, to fill it (hold()): through
      // an opening of its own, so that only its writes are non-blocking.
      const std::string writer = "/proc/self/fd/" + std::to_string(pipeEnds[1]);
      input_ = open(writer.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      close(pipeEnds[1]);
      fcntl(output_, F_SETPIPE_SZ, 4096);
      fcntl(output_, F_SETFL, O_NONBLOCK);
    }
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      wait();
    }
    if (output_ >= 0) close(output_);
    if (input_ >= 0) close(input_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool started() const { return pid_ > 0; }

  // Reads what the child wrote so far.
  void readOutput() {
    char buffer[4096];
    ssize_t count;
    while ((count = read(output_, buffer, sizeof buffer)) > 0)
      output.append(buffer, static_cast<std::size_t>(count));
  }
  // Waits until the output holds `text` at `from` or later; false when the
  // child ended first. Wakes as soon as the child writes.
  bool waitForOutput(const std::string& text, std::size_t from = 0) {
    while (output.find(text, from) == std::string::npos) {
      pollfd ready{output_, POLLIN, 0};
      if (poll(&ready, 1, 10) == 0 && ended()) {
        readOutput();
        return output.find(text, from) != std::string::npos;
      }
      readOutput();
    }
    return true;
  }
  // Leaves room in the pipe for just `bytes` more of the child's output, so
  // that the write after them waits: the child stands still right after the
  // step those bytes report. The pipe holds one page, and writes of up to a
  // page are never split. False when the pipe is not of that size.
  bool holdAfter(std::size_t bytes) {
    readOutput();
    const std::size_t page = 4096;
    if (fcntl(output_, F_GETPIPE_SZ) != static_cast<int>(page) || bytes >= page) return false;
    static const char junk[4096] = {};
    return write(input_, junk, page - bytes) == static_cast<ssize_t>(page - bytes);
  }
  // The exit code; -1 when the child was killed.
  int wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (output_ >= 0) readOutput();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void killNow() const { kill(pid_, SIGKILL); }
  // Reads the child's output until it ends, so that a held child goes on;
  // its exit code.
  int finish() {
    while (!ended()) {
      readOutput();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return wait();
  }
  bool ended() const {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid_;
  }

  std::string output;

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  int input_ = -1;
};

// A generated site: the root and three noticeboards with two below each,
// every one holding a few dozen messages (so that some have chains of two
// records), and JOHN's standalone mailbox with an NB.PM# that also holds
// the records of 500 noticeboards of another site, to give the save
// something to write.
class GeneratedSite {
 public:
  GeneratedSite() {
    boards_.push_back("nb");
    tmp.write("nb/nb.id", "SHORTNAME Root\r\n");
    for (int b = 0; b < 3; ++b) {
      std::string board = "nb/b" + std::to_string(b);
      tmp.write(board + "/nb.id", "SHORTNAME B" + std::to_string(b) + "\r\n");
      boards_.push_back(board);
      for (int s = 0; s < 2; ++s) {
        std::string sub = board + "/s" + std::to_string(s);
        tmp.write(sub + "/nb.id", "SHORTNAME S" + std::to_string(s) + "\r\n");
        boards_.push_back(sub);
      }
    }
    for (const std::string& board : boards_)
      for (int i = 0; i < 35; ++i) addMessage(board);
    std::string foreign;
    for (std::uint32_t key = 1; key <= 500; ++key) {
      ReadRecord record;
      record.nameKey = 0x7F000000 + key;
      record.level = 3;
      record.nameLength = 40;
      for (std::uint32_t slot = 0; slot < kReadSlots; ++slot)
        record.slots[slot] = key * 100 + slot + 1;
      ReadRecordBytes bytes = encodeReadRecord(record);
      foreign.append(bytes.begin(), bytes.end());
    }
    tmp.write("pmail/john/NB.PM#", foreign);
    environment = {{"NB", tmp / "nb"}, {"DOS_DRIVE_C", tmp.path()}, {"PMUSER", "john"}};
    markedAtStart = run({"-y"});  // the site's messages are read to begin with
  }

  void addMessage(const std::string& board) {
    char name[16];
    std::snprintf(name, sizeof name, "/%08X.CNB", ++lastId_);
    tmp.write(board + name, "Subject: message\r\n");
  }
  void addMessages(std::mt19937& random, int count) {
    for (int i = 0; i < count; ++i) addMessage(boards_[random() % boards_.size()]);
  }
  std::string file(const std::string& name) const { return tmp / ("pmail/john/" + name); }
  bool has(const std::string& name) const { return fs::exists(file(name)); }
  std::string contents(const std::string& name) const { return tmp.read("pmail/john/" + name); }

  int run(const std::vector<std::string>& arguments) const {
    Child child(arguments, environment, false);
    return child.started() ? child.wait() : -2;
  }

  TempDir tmp;
  std::map<std::string, std::string> environment;
  int markedAtStart = 0;

 private:
  std::vector<std::string> boards_;
  std::uint32_t lastId_ = 0x100;
};

// Where a killed save was, told by its trace and the files it left.
std::string stepReached(const std::string& trace, const GeneratedSite& site) {
  if (trace.find("\\nb.###") == std::string::npos) return "before the save";
  if (!site.has("NB.PM#")) return "between the renames";
  if (!site.has("nb.###")) return "after the last rename";
  if (!site.has("nb.~pm")) return "old backup erased";  // each save before left one
  return "writing nb.###";
}

TEST(ReadStatusCrash, KilledSavesNeverLoseARecordNorLeaveAPartialFile) {
  constexpr int kTrials = 120;
  std::uint32_t seed = static_cast<std::uint32_t>(std::random_device{}());
  if (const char* given = std::getenv("TESSARYN_CRASH_SEED"))
    seed = std::strtoul(given, nullptr, 10);
  std::printf("crash test seed: %u (TESSARYN_CRASH_SEED=%u repeats it)\n", seed, seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  GeneratedSite site;
  ASSERT_EQ(site.markedAtStart, 99);

  // How long a run takes here, and the writing of its nb.### (up to the
  // erase of the old backup).
  site.addMessages(random, 3);
  std::chrono::microseconds runTime{}, writeTime{};
  std::array<std::size_t, 4> traceUpTo{};
  {
    const auto started = Clock::now();
    Child child({"-y", "-x"}, site.environment, true);
    ASSERT_TRUE(child.waitForOutput(" create\n"));
    const auto created = Clock::now();
    ASSERT_TRUE(child.waitForOutput("\\nb.~pm", child.output.find(" create\n")));
    writeTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - created);
    ASSERT_EQ(child.wait(), 3);
    runTime = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);
    // The save's trace after " create": "# <dir>\nb.~pm", " erase", "\n",
    // "# <dir>\nb.pm#", " rename OK", "; new nb.pm# ", " rename OK", "\n",
    // each one write. The bytes up to the end of the erase, of the first
    // rename (twice: before and after its " rename OK"), of the last rename.
    const std::string& out = child.output;
    const std::size_t begin = out.find(" create\n") + 8;
    const std::size_t erase = out.find(" erase\n", begin);
    const std::size_t rename = out.find(" rename OK; new nb.pm#  rename OK\n", begin);
    ASSERT_NE(erase, std::string::npos) << out;
    ASSERT_NE(rename, std::string::npos) << out;
    traceUpTo = {erase - begin, rename - begin, rename + 10 - begin, rename + 23 - begin};
  }

  std::map<std::string, int> killedAt;
  for (int trial = 1; trial <= kTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    site.addMessages(random, 1 + static_cast<int>(random() % 3));
    const std::set<ReadEntry> before = readEntries(site.contents("NB.PM#"));
    ASSERT_FALSE(before.empty());

    {
      Child child({"-y", "-x"}, site.environment, true);
      ASSERT_TRUE(child.started());
      // The child is held and killed right after one step of the save,
      // chosen at random: in the writing of nb.### (after a random time),
      // after the erase of the old backup, after the rename of NB.PM# to
      // nb.~pm (held at either of the two trace texts that follow it), after
      // the rename of nb.### to NB.PM#. Every fifth trial is killed at a
      // random time of the run instead.
      const int step = static_cast<int>(random() % 5);
      if (trial % 5 == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<long>(0, runTime.count())(random)));
      } else if (child.waitForOutput(" create\n")) {
        if (step == 0) {
          std::this_thread::sleep_for(std::chrono::microseconds(
              std::uniform_int_distribution<long>(0, writeTime.count())(random)));
        } else if (child.holdAfter(traceUpTo[step - 1])) {
          // Time to reach the held write; the pipe is not read meanwhile.
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
      }
      child.killNow();
      const bool finished = child.wait() >= 0;
      ++killedAt[finished ? "after the end" : stepReached(child.output, site)];
    }

    // Right after the kill the read status lies whole as NB.PM#, or, between
    // the renames, as nb.~pm.
    const std::string left = site.has("NB.PM#") ? "NB.PM#" : "nb.~pm";
    ASSERT_TRUE(site.has(left));
    const std::string leftBytes = site.contents(left);
    EXPECT_EQ(leftBytes.size() % kReadRecordSize, 0u) << left;
    EXPECT_TRUE(includes(readEntries(leftBytes), before)) << left;

    EXPECT_GE(site.run({}), 0);
    ASSERT_TRUE(site.has("NB.PM#"));
    EXPECT_TRUE(includes(readEntries(site.contents("NB.PM#")), before));

    EXPECT_GE(site.run({"-y"}), 0);
    ASSERT_TRUE(site.has("NB.PM#"));
    const std::string saved = site.contents("NB.PM#");
    EXPECT_EQ(saved.size() % kReadRecordSize, 0u);
    EXPECT_TRUE(includes(readEntries(saved), before));
    EXPECT_FALSE(site.has("nb.###"));
    if (::testing::Test::HasFailure()) break;
  }
  // Every message of the site is read now.
  EXPECT_EQ(site.run({}), 0);

  std::string where;
  for (const auto& [step, count] : killedAt) where += " [" + step + "]=" + std::to_string(count);
  std::printf("run %ld us, writing nb.### %ld us; kills by the step reached:%s\n",
              static_cast<long>(runTime.count()), static_cast<long>(writeTime.count()),
              where.c_str());
}

// A storm: rounds of -y runs at once, each marking its own noticeboards (one
// board and what lies below it, or all), some killed at random moments. After
// each round every mark saved before it is still there, and so is every mark
// of each run that ended by itself: a run with the same selection finds
// nothing new. Prints its figures and its seed (TESSARYN_CRASH_SEED repeats it;
// TESSARYN_STORM_ROUNDS sets the rounds, 15 by default).
TEST(ReadStatusCrash, AKillStormOfRunsAtOnceLosesNoSavedMark) {
  constexpr int kRunsAtOnce = 6;
  // TESSARYN_STORM_ROUNDS=<n> makes a longer storm.
  int rounds = 15;
  if (const char* given = std::getenv("TESSARYN_STORM_ROUNDS"))
    rounds = std::max(1, std::atoi(given));
  std::uint32_t seed = static_cast<std::uint32_t>(std::random_device{}());
  if (const char* given = std::getenv("TESSARYN_CRASH_SEED"))
    seed = std::strtoul(given, nullptr, 10);
  std::printf("kill storm seed: %u (TESSARYN_CRASH_SEED=%u repeats it)\n", seed, seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  GeneratedSite site;
  ASSERT_EQ(site.markedAtStart, 99);
  const std::vector<std::string> selections = {"", "-n:B0", "-n:B1", "-n:B2"};
  // A run alone: each run of the storm is killed, if at all, within twice
  // that time of its start (runs at once run slower).
  site.addMessages(random, 6);
  const auto started = Clock::now();
  ASSERT_GT(site.run({"-y"}), 0);
  const auto runTime =
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - started);

  int runs = 0, signals = 0, kills = 0, ended = 0;
  std::size_t recordsChecked = 0;
  for (int round = 1; round <= rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    site.addMessages(random, 6 + static_cast<int>(random() % 10));
    const std::set<ReadEntry> before = readEntries(site.contents("NB.PM#"));
    struct Run {
      std::string selection;
      std::unique_ptr<Child> child;
      std::optional<Clock::time_point> killAt;
    };
    std::vector<Run> storm;
    for (int i = 0; i < kRunsAtOnce; ++i) {
      const std::string& selection = selections[static_cast<std::size_t>(i) % selections.size()];
      std::vector<std::string> arguments{"-y"};
      if (!selection.empty()) arguments.push_back(selection);
      const bool killed = random() % 2 == 0;
      const std::chrono::microseconds after{
          std::uniform_int_distribution<long>(0, 2 * runTime.count())(random)};
      storm.push_back(
          {selection, std::make_unique<Child>(arguments, site.environment, false), std::nullopt});
      ASSERT_TRUE(storm.back().child->started());
      if (killed) storm.back().killAt = Clock::now() + after;
    }
    runs += kRunsAtOnce;
    std::vector<Run*> byKill;
    for (Run& run : storm)
      if (run.killAt) byKill.push_back(&run);
    std::sort(byKill.begin(), byKill.end(),
              [](const Run* a, const Run* b) { return *a->killAt < *b->killAt; });
    for (Run* run : byKill) {
      std::this_thread::sleep_until(*run->killAt);
      run->child->killNow();
      ++signals;
    }
    std::set<std::string> finished;
    for (Run& run : storm) {
      if (run.child->wait() < 0) {
        ++kills;
        continue;
      }
      ++ended;
      finished.insert(run.selection);
    }

    const std::string left = site.has("NB.PM#") ? "NB.PM#" : "nb.~pm";
    ASSERT_TRUE(site.has(left));
    const std::string leftBytes = site.contents(left);
    EXPECT_EQ(leftBytes.size() % kReadRecordSize, 0u) << left;
    EXPECT_TRUE(includes(readEntries(leftBytes), before)) << left;
    recordsChecked += before.size();
    for (const std::string& selection : finished) {
      std::vector<std::string> arguments;
      if (!selection.empty()) arguments.push_back(selection);
      EXPECT_EQ(site.run(arguments), 0)
          << "a run of '" << selection << "' ended, yet its marks are gone";
    }
    if (::testing::Test::HasFailure()) break;
  }
  // A last run saves what the killed ones left unmarked, and removes any
  // nb.### they left. A run saves only when something was new, so there is
  // one message more for it: the killed runs' marks may all be in the file.
  site.addMessages(random, 1);
  EXPECT_GT(site.run({"-y"}), 0);
  EXPECT_EQ(site.run({}), 0);
  EXPECT_FALSE(site.has("nb.###"));
  std::printf(
      "kill storm: %d runs (%d at once), %d SIGKILLs sent, %d runs killed, %d ended by "
      "themselves; %zu saved marks checked\n",
      runs, kRunsAtOnce, signals, kills, ended, recordsChecked);
}

TEST(ReadStatusConcurrency, TenRunsAtOnceLeaveTheResultOfOne) {
  constexpr int kRuns = 10;
  std::mt19937 random(14), same(14);
  GeneratedSite site, alone;
  site.addMessages(random, 5);
  // What one run alone makes of it, on a site made the same way.
  alone.addMessages(same, 5);
  ASSERT_EQ(alone.run({"-y"}), 5);
  const std::string expected = alone.contents("NB.PM#");

  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<std::unique_ptr<Child>> runs;
    for (int i = 0; i < kRuns; ++i)
      runs.push_back(
          std::make_unique<Child>(std::vector<std::string>{"-y"}, site.environment, false));
    int saved = 0;
    for (auto& child : runs) {
      ASSERT_TRUE(child->started());
      const int code = child->wait();
      EXPECT_GE(code, 0);
      if (code > 0) ++saved;
    }
    EXPECT_GE(saved, 1);
    const std::string result = site.contents("NB.PM#");
    // Compared whole, reported by size: the files are a few hundred kilobytes.
    if (round == 1) {
      EXPECT_TRUE(result == expected) << result.size() << " bytes, not " << expected.size();
    }
    EXPECT_EQ(result.size() % kReadRecordSize, 0u);
    EXPECT_FALSE(site.has("nb.###"));
    EXPECT_EQ(site.run({}), 0);
    // A later run finds nothing in its way: its save goes through.
    site.addMessages(random, 2);
  }
  EXPECT_EQ(site.run({"-y"}), 2);
  EXPECT_EQ(site.run({}), 0);
  EXPECT_FALSE(site.has("nb.###"));
}

// The second login starts while the first one's save stands between its
// renames (NB.PM# is nb.~pm, the new file still nb.###): it waits for that
// save, then finds its result, so it has nothing new to mark and nothing
// is lost.
TEST(ReadStatusConcurrency, ALoginDuringAnotherSaveWaitsForIt) {
  std::mt19937 random(15);
  GeneratedSite site;
  // Held after "# <dir>\nb.pm#", at the trace text that follows its rename.
  const std::string upToRename = "# C:\\PMAIL\\JOHN\\nb.~pm erase\n# C:\\PMAIL\\JOHN\\nb.pm#";
  // On a busy machine the test may see the save's start too late to hold
  // the run in time; it then lets it finish and tries again.
  bool held = false;
  for (int attempt = 1; attempt <= 10 && !held; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    site.addMessages(random, 4);
    const std::set<ReadEntry> before = readEntries(site.contents("NB.PM#"));
    Child first({"-y", "-x"}, site.environment, true);
    ASSERT_TRUE(first.waitForOutput(" create\n"));
    const bool holding = first.holdAfter(upToRename.size());
    for (int waited = 0; holding && site.has("NB.PM#") && waited < 2000; ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!holding || site.has("NB.PM#")) {
      EXPECT_EQ(first.finish(), 4);
      continue;
    }
    held = true;

    Child second({"-y"}, site.environment, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(first.finish(), 4);
    EXPECT_EQ(second.wait(), 0);

    const std::string saved = site.contents("NB.PM#");
    EXPECT_EQ(saved.size() % kReadRecordSize, 0u);
    EXPECT_TRUE(includes(readEntries(saved), before));
    EXPECT_FALSE(site.has("nb.###"));
    EXPECT_EQ(site.run({}), 0);
  }
  EXPECT_TRUE(held) << "the first run was never held between its renames";
}

// Run A loads the read status and stands at a page wait (-b on a real
// terminal) while run B marks 40 messages of a new noticeboard and saves;
// then A saves. A's save reads the file B wrote and adds its own marks, so
// B's 40 are still read.
TEST(ReadStatusConcurrency, ARunHeldAtAPageWaitKeepsWhatAnotherRunSavedMeanwhile) {
  const std::string tmux = testing::findTool("tmux");
  if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  TempDir tmp;
  tmp.write("nb/nb.id", "SHORTNAME Root\r\n");
  char name[64];
  for (int board = 10; board < 40; ++board) {
    std::snprintf(name, sizeof name, "nb/b%d/nb.id", board);
    tmp.write(name, "SHORTNAME B" + std::to_string(board) + "\r\n");
    std::snprintf(name, sizeof name, "nb/b%d/%08X.CNB", board, board);
    tmp.write(name, "Subject: old\r\n");
  }
  tmp.makeDir("pmail/john");
  const std::map<std::string, std::string> environment = {
      {"NB", tmp / "nb"}, {"DOS_DRIVE_C", tmp.path()}, {"PMUSER", "john"}};
  auto run = [&](std::vector<std::string> arguments) {
    testing::ProgramRun child = testing::siteRun(tmp.path(), std::move(arguments));
    return testing::run(child).exitCode;
  };
  ASSERT_EQ(run({"-y"}), 30);
  // One new message in each of the 30 noticeboards: A's 30 lines page.
  for (int board = 10; board < 40; ++board) {
    std::snprintf(name, sizeof name, "nb/b%d/%08X.CNB", board, 0x1000 + board);
    tmp.write(name, "Subject: new\r\n");
  }
  std::string command = "env -i PATH=/usr/bin:/bin LANG=C";
  for (const auto& [variable, value] : environment) command += " " + variable + "=" + value;
  testing::TmuxPane a(tmux, command + " " + testing::buildPath("tessaryn") + " -y -b -l:1");
  ASSERT_TRUE(a.waitForText("Press any key for continue...")) << a.dump();

  tmp.write("nb/late/nb.id", "SHORTNAME Late\r\n");
  for (int message = 1; message <= 40; ++message) {
    std::snprintf(name, sizeof name, "nb/late/%08X.CNB", 0x2000 + message);
    tmp.write(name, "Subject: late\r\n");
  }
  EXPECT_EQ(run({"-y"}), 70);  // A's 30 and the 40 of Late
  EXPECT_EQ(run({}), 0);

  a.sendKey("Space");
  ASSERT_TRUE(a.waitForText("[exit 30]")) << a.dump();
  EXPECT_EQ(run({}), 0);  // none of B's marks undone
  EXPECT_EQ(tmp.read("pmail/john/NB.PM#").size(), 32 * kReadRecordSize);
  EXPECT_FALSE(tmp.exists("pmail/john/nb.###"));
}

}  // namespace
}  // namespace tessaryn
