// The read status on a file server that two workstations mount (the share
// of testsupport/share.h): runs of one user on both at once, some killed,
// never lose a saved mark, since both lock the mailbox through the lock
// directory the server makes for one of them only; a lock left by a run killed on
// another workstation is taken over.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/program_run.h"
#include "testsupport/share.h"

namespace tessaryn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void writeFile(const std::string& path, const std::string& contents) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << contents;
}

// The program started as a child with its output thrown away; killed when
// asked, or when the object goes.
class Child {
 public:
  Child(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& env) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string program = testing::buildPath("tessaryn");
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envText{"LANG=C", "DOS_CONSOLE=raw", "PATH=/usr/bin:/bin"};
    for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
    std::vector<char*> argv, envp;
    for (auto& a : argvText) argv.push_back(a.data());
    for (auto& e : envText) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Child() {
    if (pid_ > 0) {
      kill();
      wait();
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  void kill() const { ::kill(pid_, SIGKILL); }
  // The exit code; nullopt when it was killed (or never started).
  std::optional<int> wait() {
    int status = 0;
    if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return std::nullopt;
    pid_ = -1;
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
  }

 private:
  pid_t pid_ = -1;
};

// A site on the share: noticeboards X and Y and JOHN's mailbox, where new
// messages arrive between runs.
class ReadStatusShareTest : public testing::ShareTest {
 protected:
  void SetUp() override {
    ShareTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    writeFile(server("nb/nb.id"), "SHORTNAME Root\r\n");
    for (const char* board : {"X", "Y"})
      writeFile(server(std::string("nb/") + board + "/nb.id"),
                std::string("SHORTNAME ") + board + "\r\n");
    fs::create_directories(server("pmail/john"));
  }
  std::string server(const std::string& relative) const { return serverPath() + "/" + relative; }
  void addMessage(const std::string& board) {
    char name[16];
    std::snprintf(name, sizeof name, "/%08X.CNB", ++lastId_);
    writeFile(server("nb/" + board + name), "Subject: message\r\n");
  }
  // A run of JOHN on workstation `station`, seeing only `board` (-n:).
  std::map<std::string, std::string> environment(std::size_t station) const {
    const std::string site = stationPath(station);
    return {{"NB", "C:\\NB"}, {"DOS_DRIVE_C", site}, {"PMUSER", "john"}};
  }
  // How many of `board`'s messages JOHN has not read, as a run on
  // workstation 0 counts them.
  int unread(const std::string& board) {
    Child check({"-n:" + board}, environment(0));
    return check.wait().value_or(-1);
  }

 private:
  std::uint32_t lastId_ = 0;
};

TEST_F(ReadStatusShareTest, TwoWorkstationsSavingAtOnceKeepEveryMark) {
  std::mt19937 random(static_cast<unsigned>(std::time(nullptr)));
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    addMessage("X");
    addMessage("Y");
    addMessage("X");
    Child x({"-y", "-n:X"}, environment(0));
    Child y({"-y", "-n:Y"}, environment(1));
    // Every third round one of them is killed somewhere in its run; the
    // last kills none, so that a lock a kill left is taken over by then.
    if (round % 3 == 1) {
      std::this_thread::sleep_for(std::chrono::milliseconds(random() % 400));
      (round % 2 ? x : y).kill();
    }
    const std::optional<int> xEnd = x.wait(), yEnd = y.wait();
    // A run that ended has saved all it marked; a killed one may have saved
    // nothing, and its board's messages stay for the next round.
    if (xEnd) {
      EXPECT_EQ(unread("X"), 0);
    }
    if (yEnd) {
      EXPECT_EQ(unread("Y"), 0);
    }
    EXPECT_FALSE(fs::exists(server("pmail/john/nb.###")) && xEnd && yEnd);
  }
  EXPECT_FALSE(fs::exists(server("pmail/john/TESSARYN.LCK")));
}

// A run killed on another workstation while it held the lock leaves the
// lock; this workstation cannot see that process, so the lock is taken
// over once it has stayed as it was for longer than a save takes, and the
// trace says whose it was.
TEST_F(ReadStatusShareTest, ALockLeftOnAnotherWorkstationIsTakenOver) {
  addMessage("X");
  const std::string stale = "process 4242\r\nhost ws-far\r\nsystem Linux\r\ntaken " +
                            std::to_string(std::time(nullptr)) + " now\r\n";
  writeFile(server("pmail/john/TESSARYN.LCK/HOLDER"), stale);
  testing::ProgramRun saving;
  saving.arguments = {"-y", "-x"};
  for (const auto& [name, value] : environment(1)) saving.environment[name] = value;
  const auto start = std::chrono::steady_clock::now();
  const testing::ProgramResult result = testing::run(saving);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError, "");
  EXPECT_NE(result.standardOutput.find("lock of process 4242 on ws-far (Linux) at"),
            std::string::npos)
      << result.standardOutput;
  EXPECT_NE(result.standardOutput.find("taken over"), std::string::npos);
  EXPECT_EQ(unread("X"), 0);
  EXPECT_FALSE(fs::exists(server("pmail/john/TESSARYN.LCK")));
}

}  // namespace
}  // namespace tessaryn
