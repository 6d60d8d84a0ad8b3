// The Windows build (build-windows, run under Wine) on the file server: the
// share as the second workstation mounts it is drive S: of the Windows
// build's Wine prefix. Every mode gives the Linux build's output and exit
// code through the first workstation's mount; a save through the share
// loses no mark; a Windows run and a Linux run of one user exclude each
// other through the lock directory in the mailbox; and the Windows build
// takes over a lock whose holder is gone.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/program_run.h"
#include "testsupport/share.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ProgramResult;
using testing::ProgramRun;

const std::string kWindowsBuild = testing::sourcePath("build-windows");
const std::string kSaveRefused = "tessaryn: cannot save the read status C:\\PMAIL\\JOHN\\NB.PM#: ";

std::string withoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> filesBelow(const fs::path& directory) {
  std::set<std::string> files;
  for (const auto& item : fs::recursive_directory_iterator(directory))
    if (item.is_regular_file()) files.insert(fs::relative(item.path(), directory).generic_string());
  return files;
}

// What a save or its lock leaves in the mailbox when it does not end as it
// should: nb.###, TESSARYN.LCK, a lock directory made under a name of its
// own (TL######.TMP).
std::set<std::string> leftovers(const fs::path& mailbox) {
  std::set<std::string> names;
  for (const auto& item : fs::directory_iterator(mailbox)) {
    const std::string name = item.path().filename().string();
    if (name == "nb.###" || name == "TESSARYN.LCK" ||
        (name.starts_with("TL") && name.ends_with(".TMP")))
      names.insert(name);
  }
  return names;
}

// Whether `text` is one line of the save's refusal (a save the share did not
// let through: the file was left as it was, and the run says so).
bool oneRefusalLine(const std::string& text) {
  const std::string line = withoutCarriageReturns(text);
  return line.starts_with(kSaveRefused) && line.find('\n') == line.size() - 1;
}

// A run whose standard output is a pipe with room for `room` more bytes
// only: it waits at the write that goes past them until released.
class HeldRun {
 public:
  HeldRun(const ProgramRun& run, std::size_t room) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    reader_ = ends[0];
    constexpr int kPage = 4096;
    if (fcntl(ends[1], F_SETPIPE_SZ, kPage) != kPage || room >= kPage) {
      close(ends[1]);
      return;
    }
    const std::string filler(kPage - room, '\0');
    if (write(ends[1], filler.data(), filler.size()) != static_cast<ssize_t>(filler.size())) {
      close(ends[1]);
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<std::string> argvText{run.program}, envText{"PATH=/usr/bin:/bin"};
    argvText.insert(argvText.end(), run.arguments.begin(), run.arguments.end());
    for (const auto& [name, value] : run.environment) envText.push_back(name + "=" + value);
    std::vector<char*> argv, envp;
    for (auto& a : argvText) argv.push_back(a.data());
    for (auto& e : envText) envp.push_back(e.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, run.program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    skip_ = kPage - room;
  }
  ~HeldRun() {
    if (pid_ > 0) static_cast<void>(release());
    if (reader_ >= 0) close(reader_);
  }
  HeldRun(const HeldRun&) = delete;
  HeldRun& operator=(const HeldRun&) = delete;

  bool started() const { return pid_ > 0; }
  bool ended() {
    int status = 0;
    if (!status_ && pid_ > 0 && waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_.has_value();
  }
  // Reads its output to the end and waits for it.
  ProgramResult release() {
    ProgramResult result;
    char buffer[65536];
    for (ssize_t n; (n = read(reader_, buffer, sizeof buffer)) > 0;)
      result.standardOutput.append(buffer, static_cast<std::size_t>(n));
    result.standardOutput.erase(0, std::min(skip_, result.standardOutput.size()));
    int status = 0;
    if (!status_ && pid_ > 0 && waitpid(pid_, &status, 0) == pid_) status_ = status;
    pid_ = -1;
    result.exitCode = status_ && WIFEXITED(*status_) ? WEXITSTATUS(*status_) : -1;
    result.standardError = contents(errors_);
    return result;
  }

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;  // once it ended
  int reader_ = -1;
  std::size_t skip_ = 0;  // the filler, read back first
  testing::TempDir scratch_;
  std::string errors_ = scratch_ / "standard-error";
};

// What the second workstation's mount is as a drive of the Windows build.
class WindowsShareTest : public testing::ShareTest {
 protected:
  void SetUp() override {
    ShareTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    if (!fs::exists(kWindowsBuild + "/tessaryn.exe") || !fs::exists("/usr/lib/wine/wine64")) {
      if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true")
        FAIL() << "no Windows build: make windows first";
      GTEST_SKIP() << "no Windows build (make windows) or no Wine";
    }
    mapDrive();
  }

  // Drive S: of the prefix as the second workstation's mount of the share:
  // a link in its dosdevices, put in place by a rename so that a test beside
  // this one (each maps it alike) never finds the letter missing; it stays
  // for the tests after this one.
  void mapDrive() {
    const fs::path devices = kWindowsBuild + "/wineprefix/dosdevices";
    if (!fs::exists(devices)) runWindows("tessaryn", {"--version"}, {});
    const fs::path letter = devices / "s:";
    const fs::path mountRoot = fs::path(stationPath(1)).parent_path();
    std::error_code error;
    if (fs::read_symlink(letter, error) == mountRoot) return;
    const fs::path made = devices / ("s:." + std::to_string(getpid()));
    fs::remove(made, error);
    fs::create_symlink(mountRoot, made);
    fs::rename(made, letter);
  }

  // A path in the test's folder as the Windows build sees it.
  std::string onDriveS(const std::string& relative) const {
    std::string path = "S:\\" + fs::path(stationPath(1)).filename().string() + "\\" + relative;
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  }

  ProgramRun windowsRun(const std::string& mode, const std::vector<std::string>& arguments,
                        std::map<std::string, std::string> environment) const {
    ProgramRun run;
    run.program = testing::sourcePath("scripts/wine-run.sh");
    run.arguments = {kWindowsBuild + "/" + mode + ".exe"};
    run.arguments.insert(run.arguments.end(), arguments.begin(), arguments.end());
    run.environment = std::move(environment);
    run.environment["HOME"] = std::getenv("HOME") ? std::getenv("HOME") : "/root";
    run.environment["DOS_CONSOLE"] = "raw";
    run.environment["DOS_SPEAKER"] = "none";
    return run;
  }
  ProgramResult runWindows(const std::string& mode, const std::vector<std::string>& arguments,
                           std::map<std::string, std::string> environment) const {
    return testing::run(windowsRun(mode, arguments, std::move(environment)));
  }
  // Runs on the copy of a site in the test's folder (drive C:, NB=C:\NB,
  // user JOHN): the Windows build's through drive S:, the Linux build's
  // through the first workstation's mount.
  ProgramRun windowsOn(const std::string& site, const std::string& mode,
                       const std::vector<std::string>& arguments) const {
    return windowsRun(mode, arguments,
                      {{"DOS_DRIVE_C", onDriveS(site)}, {"NB", "C:\\NB"}, {"PMUSER", "john"}});
  }
  ProgramRun linuxOn(const std::string& site, const std::string& mode,
                     const std::vector<std::string>& arguments) const {
    ProgramRun run;
    run.program = testing::buildPath(mode);
    run.arguments = arguments;
    run.environment["DOS_DRIVE_C"] = stationPath(0) + "/" + site;
    run.environment["NB"] = "C:\\NB";
    run.environment["PMUSER"] = "john";
    run.environment["DOS_SPEAKER"] = "none";
    return run;
  }
  fs::path server(const std::string& relative) const { return fs::path(serverPath()) / relative; }
};

TEST_F(WindowsShareTest, EveryModeGivesTheLinuxBuildsOutput) {
  testing::copySampleSite(serverPath() + "/linux");
  testing::copySampleSite(serverPath() + "/windows");
  const std::set<std::string> before = filesBelow(server("linux/nb"));
  struct Case {
    const char* mode;
    std::vector<std::string> arguments;
  } cases[] = {
      {"tessaryn", {"-l:2", "-v", "-m"}},
      {"tessaryn", {"-i", "-l:2"}},
      {"skelmor", {}},
      {"quelp", {"-z", "-e", "-!od"}},
      {"vorlund", {"-oh", "-v", "-i", "-l:2"}},
      {"tessaryn", {"-n:staff.NEWS", "-i"}},
      {"vorlund", {"-k", "-v", "-l:2"}},
      {"vorlund", {"-v", "-l:2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + (c.arguments.empty() ? "" : c.arguments[0]));
    const ProgramResult linux = testing::run(linuxOn("linux", c.mode, c.arguments));
    const ProgramResult windows = testing::run(windowsOn("windows", c.mode, c.arguments));
    EXPECT_EQ(withoutCarriageReturns(windows.standardOutput), linux.standardOutput);
    EXPECT_EQ(windows.exitCode, linux.exitCode);
    EXPECT_EQ(windows.standardError, "");
    EXPECT_EQ(linux.standardError, "");
  }
  // -k deleted the same messages through both mounts.
  EXPECT_LT(filesBelow(server("linux/nb")).size(), before.size())
      << "the site has expired messages";
  EXPECT_EQ(filesBelow(server("windows/nb")), filesBelow(server("linux/nb")));
}

// -y by the Windows build through the share: the output and exit code are
// the Linux build's, and the read status is what the Linux build saves or,
// where the share refused the save, as it was, with one line on standard
// error; nothing of the save or its lock is left beside it.
TEST_F(WindowsShareTest, ASaveThroughTheShareLosesNoMarkAndLeavesNothingBehind) {
  testing::copySampleSite(serverPath() + "/linux");
  testing::copySampleSite(serverPath() + "/windows");
  const std::string before = contents(server("windows/pmail/john/NB.PM#"));
  const ProgramResult linux = testing::run(linuxOn("linux", "tessaryn", {"-y", "-v"}));
  const ProgramResult windows = testing::run(windowsOn("windows", "tessaryn", {"-y", "-v"}));
  EXPECT_EQ(withoutCarriageReturns(windows.standardOutput), linux.standardOutput);
  EXPECT_EQ(windows.exitCode, linux.exitCode);
  EXPECT_EQ(linux.standardError, "");
  const std::string saved = contents(server("windows/pmail/john/NB.PM#"));
  if (windows.standardError.empty()) {
    EXPECT_EQ(saved, contents(server("linux/pmail/john/NB.PM#")));
  } else {
    EXPECT_TRUE(oneRefusalLine(windows.standardError)) << windows.standardError;
    EXPECT_EQ(saved, before);
  }
  EXPECT_EQ(leftovers(server("windows/pmail/john")), std::set<std::string>());
}

// A site of two noticeboards, X and Y, with a message each, and JOHN's
// mailbox without a read status.
void makeTwoBoardSite(const fs::path& site) {
  fs::create_directories(site / "pmail/john");
  fs::create_directories(site / "nb");
  std::ofstream(site / "nb/nb.id", std::ios::binary) << "SHORTNAME Root\r\n";
  int id = 0;
  for (const char* board : {"X", "Y"}) {
    fs::create_directories(site / "nb" / board);
    std::ofstream(site / "nb" / board / "nb.id", std::ios::binary)
        << "SHORTNAME " << board << "\r\n";
    std::ofstream(site / "nb" / board / ("0000000" + std::to_string(++id) + ".CNB"),
                  std::ios::binary)
        << "Subject: message " << id << "\r\n";
  }
}

// One side's -y is held inside its save (nb.### made, the lock held), and
// the other side's -y starts meanwhile: that one waits at the lock (its own
// lock directory, made under a name of its own, stands beside TESSARYN.LCK)
// and leaves nb.### alone, and goes on once the first has let go.
// Afterwards each run's marks are there (or the share refused a save and
// the run said so), and nothing of a save or a lock is left.
TEST_F(WindowsShareTest, WindowsAndLinuxRunsExcludeEachOtherThroughTheLock) {
  struct Side {
    bool windows;
    const char* board;  // the noticeboard it marks
  };
  const struct {
    const char* name;
    Side holder, waiter;
  } cases[] = {
      {"a Windows run waits for a Linux run", {false, "X"}, {true, "Y"}},
      {"a Linux run waits for a Windows run", {true, "X"}, {false, "Y"}},
  };
  // Each run on a site of its own: a folder the server removed and made
  // again may still be answered for from a workstation's cache.
  auto marking = [&](const Side& side, const std::string& site) {
    const std::vector<std::string> arguments{"-y", "-x", std::string("-n:") + side.board};
    return side.windows ? windowsOn(site, "tessaryn", arguments)
                        : linuxOn(site, "tessaryn", arguments);
  };
  auto unread = [&](const char* board, const std::string& site) {
    return testing::run(linuxOn(site, "tessaryn", {std::string("-n:") + board})).exitCode;
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Where the holder's save stands once nb.### is made: its output up to
    // there, as a run on a fresh site writes it.
    const std::string probeSite = "p" + std::to_string(++number),
                      site = "s" + std::to_string(number);
    makeTwoBoardSite(server(probeSite));
    const std::string probe = testing::run(marking(c.holder, probeSite)).standardOutput;
    const std::size_t created = probe.find("nb.### create");
    ASSERT_NE(created, std::string::npos) << probe;
    const std::size_t heldAt = probe.find('\n', created) + 1;

    makeTwoBoardSite(server(site));
    const fs::path mailbox = server(site + "/pmail/john");
    ASSERT_EQ(unread(c.holder.board, site), 1);
    ASSERT_EQ(unread(c.waiter.board, site), 1);
    HeldRun holder(marking(c.holder, site), heldAt);
    ASSERT_TRUE(holder.started());
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (!fs::exists(mailbox / "nb.###") && !holder.ended() &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(fs::exists(mailbox / "nb.###")) << "the holder never came to its save";

    std::future<ProgramResult> waiter =
        std::async(std::launch::async, [&] { return testing::run(marking(c.waiter, site)); });
    auto waiting = [&] {
      for (const auto& item : fs::directory_iterator(mailbox))
        if (const std::string name = item.path().filename().string();
            name.starts_with("TL") && name.ends_with(".TMP"))
          return true;
      return false;
    };
    while (!waiting() && waiter.wait_for(10ms) == std::future_status::timeout &&
           std::chrono::steady_clock::now() < deadline) {
    }
    EXPECT_TRUE(waiting()) << "the second run never came to the lock";
    const std::string holdersFile = contents(mailbox / "nb.###");
    // Well within the time after which a lock of the other build seen
    // unchanged is taken for stale.
    EXPECT_EQ(waiter.wait_for(1s), std::future_status::timeout) << "it did not wait";
    EXPECT_FALSE(holder.ended()) << "the holder was not held";
    EXPECT_EQ(contents(mailbox / "nb.###"), holdersFile);
    EXPECT_TRUE(fs::exists(mailbox / "TESSARYN.LCK"));

    const ProgramResult held = holder.release();
    const ProgramResult waited = waiter.get();
    EXPECT_EQ(waited.standardOutput.find("taken over"), std::string::npos) << waited.standardOutput;
    for (const auto& [side, result] : {std::pair{c.holder, held}, std::pair{c.waiter, waited}}) {
      SCOPED_TRACE(side.board);
      EXPECT_EQ(result.exitCode, 1);
      if (side.windows && !result.standardError.empty()) {
        EXPECT_TRUE(oneRefusalLine(result.standardError)) << result.standardError;
        EXPECT_EQ(unread(side.board, site), 1);
      } else {
        EXPECT_EQ(result.standardError, "");
        EXPECT_EQ(unread(side.board, site), 0);
      }
    }
    EXPECT_EQ(leftovers(mailbox), std::set<std::string>());
  }
}

// A lock whose holder is gone, left in the mailbox: the Windows build's -y
// takes it over for its save (at once for one taken long ago, after it
// stayed unchanged for longer than a save takes for one of a workstation it
// cannot look at), traces whose it was, and removes its own lock at its end.
TEST_F(WindowsShareTest, AStaleLockIsTakenOverByTheWindowsBuild) {
  const struct {
    const char* name;
    std::int64_t takenAgo;  // seconds
    const char* why;        // as the trace gives it
  } cases[] = {
      {"a holder on another workstation", 0, "unchanged for 5000 ms"},
      {"a holder that took it an hour ago", 3600, "taken more than 10 minutes ago"},
  };
  int number = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string site = "l" + std::to_string(++number);
    testing::copySampleSite(serverPath() + "/" + site);
    const fs::path mailbox = server(site + "/pmail/john");
    const std::int64_t taken = std::time(nullptr) - c.takenAgo;
    fs::create_directories(mailbox / "TESSARYN.LCK");
    std::ofstream(mailbox / "TESSARYN.LCK/HOLDER", std::ios::binary)
        << "process 4242\r\nhost ws-far\r\nsystem Linux\r\ntaken " << taken << " then\r\n";
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult result = testing::run(windowsOn(site, "tessaryn", {"-y", "-x"}));
    if (c.takenAgo == 0) {
      EXPECT_GE(std::chrono::steady_clock::now() - start, 5s);
    }
    const std::string output = withoutCarriageReturns(result.standardOutput);
    EXPECT_NE(output.find("lock of process 4242 on ws-far (Linux) at "), std::string::npos)
        << output;
    EXPECT_NE(output.find(std::string(", ") + c.why + ": taken over\n"), std::string::npos);
    if (!result.standardError.empty()) {
      EXPECT_TRUE(oneRefusalLine(result.standardError)) << result.standardError;
    }
    EXPECT_EQ(result.exitCode, 7);  // the sample site's count
    EXPECT_EQ(leftovers(mailbox), std::set<std::string>());
  }
}

}  // namespace
}  // namespace tessaryn
