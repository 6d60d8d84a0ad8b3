// The built program with its standard output a pipe, which it writes in
// blocks: the run's result is on the pipe before the end tune plays, and a
// kill during the tune or while the output is going out loses none of it and
// doubles none of it; a sound device that cannot take the tune never makes
// the run wait. Each test waits for a state of the pipes (the tune's first
// tick in its log, a full standard output), never for a clock, and a wait
// that would never end is cut off by a generous guard that only a broken
// program meets.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

using testing::TempDir;

constexpr int kGuardMilliseconds = 30000;
constexpr int kSmallestPipe = 4096;

// The built program, started with its standard output a pipe the test
// reads. Killed and reaped when the test is done with it.
class Child {
 public:
  Child(const std::map<std::string, std::string>& environment,
        const std::vector<std::string>& arguments, int pipeSize = 0) {
    int ends[2];
    EXPECT_EQ(pipe2(ends, O_CLOEXEC), 0);
    output_ = ends[0];
    if (pipeSize > 0) {
      EXPECT_GE(fcntl(output_, F_SETPIPE_SZ, pipeSize), pipeSize);
    }
    const std::string program = testing::buildPath("tessaryn");
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envText;
    for (const auto& [name, value] : environment) envText.push_back(name + "=" + value);
    std::vector<char*> argv, envp;
    for (std::string& text : argvText) argv.push_back(text.data());
    for (std::string& text : envText) envp.push_back(text.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
  }
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(output_);
  }

  // Reads the standard output until `text` has come; false when the guard
  // ran out or the output ended first.
  bool readUntil(const std::string& text) {
    while (read_.find(text) == std::string::npos) {
      pollfd ready{output_, POLLIN, 0};
      if (poll(&ready, 1, kGuardMilliseconds) <= 0) return false;
      if (!readSome()) return false;
    }
    return true;
  }
  // Reads the standard output to its end (the guard cuts a hang short).
  const std::string& readAll() {
    for (;;) {
      pollfd ready{output_, POLLIN, 0};
      if (poll(&ready, 1, kGuardMilliseconds) <= 0 || !readSome()) return read_;
    }
  }
  // Waits until the pipe is full: the child is blocked writing to it.
  bool waitUntilPipeFull() const {
    const int capacity = fcntl(output_, F_GETPIPE_SZ);
    for (int waited = 0; waited < kGuardMilliseconds; ++waited) {
      int queued = 0;
      if (ioctl(output_, FIONREAD, &queued) == 0 && queued >= capacity) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  void signal(int number) const { kill(pid_, number); }
  // The wait status once the child has ended; none when it is still running
  // after the guard (it is killed when the test is done with it).
  std::optional<int> wait() {
    for (int waited = 0; waited < kGuardMilliseconds; ++waited) {
      int status = 0;
      const pid_t ended = waitpid(pid_, &status, WNOHANG);
      if (ended == pid_) {
        pid_ = -1;
        return status;
      }
      if (ended < 0) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
  }

 private:
  bool readSome() {
    char buffer[4096];
    const ssize_t n = read(output_, buffer, sizeof buffer);
    if (n <= 0) return false;
    read_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int output_ = -1;
  std::string read_;
};

class OutputBeforeTheTune : public ::testing::Test {
 protected:
  // JOHN has one new noticeboard message: the run ends with the found-tune.
  OutputBeforeTheTune() {
    tmp.write("nb/nb.id", "LONGNAME: Notices\r\n");
    tmp.write("nb/0000001A.CNB", "From: mary@acme.example\r\nSubject: Welcome\r\n\r\n");
    tmp.makeDir("pmail/john");
  }

  std::map<std::string, std::string> environment(const std::string& speaker) const {
    std::map<std::string, std::string> values = testing::siteRun(tmp.path()).environment;
    values["DOS_SPEAKER"] = speaker;
    return values;
  }
  // What the run writes when nothing stops it.
  std::string wholeOutput(const std::vector<std::string>& arguments) const {
    testing::ProgramRun run = testing::siteRun(tmp.path(), arguments);
    run.environment["DOS_SPEAKER"] = "none";
    return testing::run(run).standardOutput;
  }

  TempDir tmp;
};

TEST_F(OutputBeforeTheTune, TheResultIsOnThePipeWhileTheTunePlaysAndAKillThenLosesNothing) {
  // The tick log is a FIFO the test reads: its first line says the tune has
  // begun. The tune is short, so a run that ended before the kill reached it
  // is tried again.
  const std::string fifo = tmp / "tune.log";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::string> arguments{"-oh"};
  const std::string whole = wholeOutput(arguments);
  ASSERT_NE(whole.find("1 new or unread noticeboard messages\n"), std::string::npos) << whole;

  bool killedDuringTheTune = false;
  for (int attempt = 1; attempt <= 5 && !killedDuringTheTune; ++attempt) {
    SCOPED_TRACE("attempt " + std::to_string(attempt));
    const int ticks = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(ticks, 0);
    Child child(environment("log:" + fifo), arguments);
    pollfd ready{ticks, POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, kGuardMilliseconds), 1) << "the tune never began";
    EXPECT_TRUE(child.readUntil("1 new or unread noticeboard messages\n"))
        << "the summary is not on the pipe while the tune plays";
    child.signal(SIGTERM);
    EXPECT_EQ(child.readAll(), whole);
    const std::optional<int> status = child.wait();
    ASSERT_TRUE(status) << "the run goes on after the kill";
    killedDuringTheTune = WIFSIGNALED(*status);
    if (killedDuringTheTune) {
      EXPECT_EQ(WTERMSIG(*status), SIGTERM) << *status;
    }
    close(ticks);
  }
  EXPECT_TRUE(killedDuringTheTune) << "every run ended before the kill reached it";
}

// A FIFO as the recording device: one nobody reads is no device at all, and
// one that is full takes no more of the tune. Either way the run ends as it
// does without a device.
TEST_F(OutputBeforeTheTune, ARecordingFifoThatCannotTakeTheTuneNeverHoldsTheRun) {
  const std::string fifo = tmp / "tune.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::vector<std::string> arguments{"-oh", "-x"};
  const std::string whole = wholeOutput({"-oh"});
  struct Case {
    std::string speaker;
    bool heldFull;       // the test holds the FIFO open, full; else nobody reads it
    std::string traced;  // the device the trace names
  };
  const std::vector<Case> cases = {
      {"log:" + fifo, false, "# Speaker=none (cannot write " + fifo + ")\n"},
      {"wav:" + fifo, false, "# Speaker=none (cannot write " + fifo + ")\n"},
      {"log:" + fifo, true, "# Speaker=log " + fifo + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speaker + (c.heldFull ? ", full" : ", no reader"));
    int held = -1;
    if (c.heldFull) {
      held = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      ASSERT_GE(held, 0);
      ASSERT_GE(fcntl(held, F_SETPIPE_SZ, kSmallestPipe), kSmallestPipe);
      const std::string filler(kSmallestPipe, 'x');
      while (write(held, filler.data(), filler.size()) > 0) {
      }
    }
    Child child(environment(c.speaker), arguments);
    const std::string& output = child.readAll();
    EXPECT_NE(output.find(c.traced), std::string::npos) << output;
    std::string untraced;
    for (const std::string& line : testing::linesOf(output))
      if (!line.starts_with("#")) untraced += line + "\n";
    EXPECT_EQ(untraced, whole);
    const std::optional<int> status = child.wait();
    ASSERT_TRUE(status) << "the run waits for its sound device";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    if (held >= 0) close(held);
  }
}

TEST_F(OutputBeforeTheTune, AKillWhileTheOutputGoesOutWaitsUntilItIsWrittenWholeAndOnce) {
  // More output than the pipe holds, less than a block: it all goes out
  // at once before the tune, into a pipe the test leaves full for a while.
  std::vector<std::string> arguments{"-oh"};
  for (char letter = 'A'; letter < 'A' + 20; ++letter)
    arguments.push_back("-Z" + std::string(600, letter));
  const std::string whole = wholeOutput(arguments);
  ASSERT_GT(whole.size(), 2u * kSmallestPipe);

  Child child(environment("none"), arguments, kSmallestPipe);
  ASSERT_TRUE(child.waitUntilPipeFull());
  child.signal(SIGTERM);
  EXPECT_EQ(child.readAll(), whole);
  const std::optional<int> status = child.wait();
  ASSERT_TRUE(status) << "the run goes on after the kill";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
}

}  // namespace
}  // namespace tessaryn
