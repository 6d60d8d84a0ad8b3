// Headers read ahead by worker threads for the listings (-i, quelp): the
// built program lists byte for byte what it lists without the read-ahead
// (which -y turns off), on noticeboards and a mailbox of more messages than
// the read-ahead's window, with headers longer than what is read ahead, read
// messages skipped and empty files; each header is of one version of its
// file while the files are replaced meanwhile; and a signal that ends a run
// in the middle of a listing ends it as it ends any run, its workers with it.
// The noticeboard tree read ahead by a pool (TESSARYN_THREADS): every mode
// writes what it writes without the pool (its trace and the -y files too),
// on a tree of many boards and on the sample site, and a signal in the
// middle of the walk ends the run as it ends any.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

#include "testsupport/program_run.h"
#include "testsupport/share.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace fs = std::filesystem;
using testing::crlf;
using testing::ProgramResult;
using testing::TempDir;

std::string hexName(int id, const char* extension) {
  char name[20];
  std::snprintf(name, sizeof name, "%08X.%s", id, extension);
  return name;
}

// Message `id`: every seventh has a header longer than the 2000 bytes read
// ahead, every thirteenth an encoded subject.
std::string message(int id) {
  std::string header =
      "From: \"Sender " + std::to_string(id) + "\" <s" + std::to_string(id) + "@acme.example>\n";
  if (id % 7 == 0) header += "X-Padding: " + std::string(2500, 'p') + "\n";
  header += id % 13 == 0 ? "Subject: =?UTF-8?B?R3LDvMOfZQ==?= " + std::to_string(id) + "\n"
                         : "Subject: Notice number " + std::to_string(id) + "\n";
  header +=
      "Date: Mon, 2 Mar 2026 07:05:00 +0100\nX-Total-Enclosures: " + std::to_string(id % 3) + "\n";
  return crlf(header + "\n" + std::string(500, 'b') + "\n");
}

class ReadAheadEndToEnd : public ::testing::Test {
 protected:
  // Three noticeboards of 150 messages (the first 40 of each read) and 2
  // empty files each; a mailbox of 1000 messages.
  ReadAheadEndToEnd() {
    site.makeDir("pmail/john");
    site.write("nb/Nb.Id", crlf("LONGNAME: Acme noticeboards\n"));
    for (int board = 1; board <= 3; ++board)
      site.write("nb/B" + std::to_string(board) + "/nb.id", crlf("SHORTNAME: B\n"));
    writeMessages(1, 40);
    EXPECT_EQ(run("tessaryn", {"-y", "-q", "-o"}).exitCode, 99);
    writeMessages(41, 150);
    for (int board = 1; board <= 3; ++board)
      for (int id : {0x500, 0x501}) site.write(boardFile(board, hexName(id, "CNB")), "");
    for (int id = 1; id <= 1000; ++id) site.write("pmail/john/" + hexName(id, "CNM"), message(id));
  }

  static std::string boardFile(int board, const std::string& name) {
    return "nb/B" + std::to_string(board) + "/" + name;
  }
  void writeMessages(int from, int to) {
    for (int board = 1; board <= 3; ++board)
      for (int id = from; id <= to; ++id)
        site.write(boardFile(board, hexName(board * 0x1000 + id, "CNB")), message(id));
  }

  testing::ProgramRun invocation(const std::string& program, std::vector<std::string> arguments) {
    testing::ProgramRun child = testing::siteRun(site.path(), std::move(arguments));
    child.program = testing::buildPath(program);
    return child;
  }
  ProgramResult run(const std::string& program, std::vector<std::string> arguments) {
    return testing::run(invocation(program, std::move(arguments)));
  }

  TempDir site;
};

TEST_F(ReadAheadEndToEnd, ListingsAreTheSameAsWithoutIt) {
  const std::string status = site / "pmail/john/NB.PM#";
  const struct {
    const char* program;
    std::vector<std::string> arguments;
  } cases[] = {
      {"tessaryn", {"-i"}},
      {"tessaryn", {"-i", "-g", "-l:9"}},
      {"tessaryn", {"-m", "-i", "-e"}},
      {"quelp", {"-z"}},
      {"quelp", {"-z", "-g"}},
  };
  for (const auto& c : cases) {
    const ProgramResult readingAhead = run(c.program, c.arguments);
    EXPECT_GT(readingAhead.standardOutput.size(), 20000u) << c.program;
    // -y turns the read-ahead off; its changes to the read status are undone.
    fs::copy_file(status, site / "saved", fs::copy_options::overwrite_existing);
    std::vector<std::string> withY = c.arguments;
    withY.push_back("-y");
    const ProgramResult without = run(c.program, withY);
    fs::copy_file(site / "saved", status, fs::copy_options::overwrite_existing);
    EXPECT_EQ(readingAhead.standardOutput, without.standardOutput) << c.program;
    EXPECT_EQ(readingAhead.exitCode, without.exitCode) << c.program;
  }
}

// Every message replaced again and again, by a rename over it, while quelp
// lists the mailbox: each header longer than a read-ahead's first read, so
// that a header read in two opens of its file would join the lines of two
// versions ("From: Old 7" with "Subject: new 7"). With the read-ahead and
// without it, each listed message is one version, whole.
TEST_F(ReadAheadEndToEnd, EachHeaderIsOfOneVersionWhileFilesAreReplaced) {
  constexpr int kMessages = 1000;
  const std::string padding = "X-Padding: " + std::string(2500, 'p') + "\r\n";
  auto version = [&](int id, bool fresh) {
    const std::string n = std::to_string(id);
    return std::string("From: ") + (fresh ? "New " : "Old ") + n + "\r\n" + padding +
           "Subject: " + (fresh ? "new " : "old ") + n + "\r\n\r\nbody\r\n";
  };
  fs::remove_all(site / "pmail/john");
  site.makeDir("pmail/john");
  for (int id = 1; id <= kMessages; ++id)
    site.write("pmail/john/" + hexName(id, "CNM"), version(id, false));

  std::atomic<bool> stop{false};
  std::thread churn([&] {
    for (bool fresh = true; !stop.load(); fresh = !fresh)
      for (int id = 1; id <= kMessages && !stop.load(); ++id) {
        site.write("churn.tmp", version(id, fresh));
        fs::rename(site / "churn.tmp", site / ("pmail/john/" + hexName(id, "CNM")));
      }
  });
  int blocks = 0, spliced = 0;
  for (int round = 0; round < 6; ++round) {
    // -y turns the read-ahead off.
    const ProgramResult listing = run("quelp", round % 3 == 2 ? std::vector<std::string>{"-z", "-y"}
                                                              : std::vector<std::string>{"-z"});
    std::string subject;
    for (const std::string& line : testing::linesOf(listing.standardOutput)) {
      if (line.starts_with("Subject:")) subject = line.substr(line.find_first_not_of(' ', 8));
      if (!line.starts_with("From:")) continue;
      std::string from = line.substr(line.find_first_not_of(' ', 5));
      if (!from.starts_with("Old ") && !from.starts_with("New ")) continue;  // a noticeboard's
      ++blocks;
      from[0] = static_cast<char>(from[0] == 'O' ? 'o' : 'n');
      if (from != subject) {
        if (++spliced <= 5) ADD_FAILURE() << "Subject: " << subject << " with From: " << line;
      }
    }
  }
  stop.store(true);
  churn.join();
  EXPECT_EQ(blocks, 6 * kMessages);
  EXPECT_EQ(spliced, 0);
}

// quelp with its standard output a pipe that nobody reads: it stops in the
// middle of the listing, at a write of its output, with the workers a
// window ahead. SIGTERM then ends it by the signal, with what it had listed
// written out, and nothing on its standard error (a sanitizer's report).
// Runs `child` with its standard output a pipe of one page that nobody reads
// until it is full, then ends it with SIGTERM: it ends by the signal, what it
// wrote is how `full` begins, and its standard error (kept in `errors`) is
// empty.
void endBySignalOnceItWrites(const testing::ProgramRun& child, const std::string& full,
                             const std::string& errors) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  ASSERT_GE(fcntl(ends[0], F_SETPIPE_SZ, 4096), 4096);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT, 0600);
  if (!child.workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, child.workingDirectory.c_str());
  std::vector<std::string> argvText{child.program};
  argvText.insert(argvText.end(), child.arguments.begin(), child.arguments.end());
  std::vector<std::string> envText{"PATH=/usr/bin:/bin"};
  for (const auto& [name, value] : child.environment) envText.push_back(name + "=" + value);
  std::vector<char*> argv, envp;
  for (std::string& text : argvText) argv.push_back(text.data());
  for (std::string& text : envText) envp.push_back(text.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, child.program.c_str(), &actions, nullptr, argv.data(), envp.data()),
            0);
  posix_spawn_file_actions_destroy(&actions);
  close(ends[1]);

  // The pipe fills when the first block of the listing goes out; a generous
  // guard stops a wait that only a broken program makes long.
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int queued = 0;
  while (std::chrono::steady_clock::now() < guard &&
         (ioctl(ends[0], FIONREAD, &queued) != 0 || queued < 4096))
    poll(nullptr, 0, 10);
  ASSERT_GE(queued, 4096);
  ASSERT_EQ(kill(pid, SIGTERM), 0);

  std::string output;
  char buffer[65536];
  for (ssize_t count; (count = read(ends[0], buffer, sizeof buffer)) != 0;) {
    if (count < 0 && errno == EINTR) continue;
    ASSERT_GT(count, 0);
    output.append(buffer, static_cast<std::size_t>(count));
  }
  close(ends[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(full.compare(0, output.size(), output), 0) << "not what the listing begins with";
  EXPECT_GE(output.size(), 4096u);
  EXPECT_LT(output.size(), full.size());
  std::ifstream written(errors, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), "");
}

TEST_F(ReadAheadEndToEnd, ASignalDuringAListingEndsTheRunAndItsWorkers) {
  const std::string full = run("quelp", {"-z"}).standardOutput;
  ASSERT_GT(full.size(), 65536u);
  endBySignalOnceItWrites(invocation("quelp", {"-z"}), full, site / "stderr");
}

// A tree of 6 x 4 noticeboards below the root and a level below each, 20
// messages a board, the first 8 of each read: one board whose nb.id lets
// JOHN in and one that does not, a directory that is no noticeboard with
// boards below it, nb.id in other letters, one larger than the pool reads
// ahead, a link back to the root and one to a board that is also reached
// by its own path.
class WalkAheadEndToEnd : public ::testing::Test {
 protected:
  WalkAheadEndToEnd() {
    site.makeDir("pmail/john");
    site.write("nb/Nb.Id", crlf("LONGNAME: Acme noticeboards\n"));
    for (int top = 1; top <= 6; ++top) {
      const std::string board = "nb/T" + std::to_string(top);
      site.write(board + (top == 2 ? "/NB.ID" : "/nb.id"),
                 crlf(top == 3   ? "BROWSE: boss\n"
                      : top == 4 ? "BROWSE: john\nLONGNAME: Mine\n"
                      : top == 5 ? "; " + std::string(20000, 'c') + "\nEXPIRY: 5\n"
                                 : "SHORTNAME: T" + std::to_string(top) + "\n"));
      for (int below = 1; below <= 4; ++below) {
        site.write(board + "/S" + std::to_string(below) + "/nb.id", "");
        site.write(board + "/S" + std::to_string(below) + "/L/nb.id", "");
      }
    }
    site.write("nb/Archive/Old/nb.id", "");
    fs::create_directory_symlink("..", site / "nb/T1/Up");
    fs::create_directory_symlink("../T6/S4", site / "nb/T1/Also");
    writeMessages(1, 8);
    EXPECT_EQ(testing::run(invocation(site.path(), "tessaryn", {"-y", "-q", "-o"}, "")).exitCode, 99);
    writeMessages(9, 20);
  }

  void writeMessages(int from, int to) {
    int board = 0;
    for (const auto& item : fs::recursive_directory_iterator(site / "nb")) {
      if (!item.is_directory() || item.is_symlink()) continue;
      ++board;
      for (int id = from; id <= to; ++id)
        site.write(fs::relative(item.path(), site.path()).string() + "/" +
                       hexName(board * 0x100 + id, "CNB"),
                   message(id));
    }
  }

  // A run of `program` on the site in `directory` with the pool of
  // `threads` (empty: the default).
  static testing::ProgramRun invocation(const std::string& directory, const std::string& program,
                                        std::vector<std::string> arguments,
                                        const std::string& threads) {
    testing::ProgramRun child = testing::siteRun(directory, std::move(arguments));
    child.program = testing::buildPath(program);
    child.environment["DOS_SPEAKER"] = "none";
    if (!threads.empty()) child.environment["TESSARYN_THREADS"] = threads;
    return child;
  }

  TempDir site;
};

// What a run leaves: its output, exit code and standard error, the trace it
// was asked for and the read status.
struct RunTrail {
  ProgramResult result;
  std::string trace, status;
};

// `program` with `arguments` on a fresh copy of `site` with the pool of
// `threads`; `-x:` in the arguments writes the trace to the copy's trace.log.
RunTrail trailOf(const std::string& site, const std::string& program,
                 const std::vector<std::string>& arguments, const std::string& threads) {
  TempDir copy;
  // Its files' last writes too, which order the listings.
  const std::string command = "cp -a '" + site + "/.' '" + copy.path() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<std::string> withTrace = arguments;
  for (std::string& argument : withTrace)
    if (argument == "-x:") argument = "-x:" + (copy / "trace.log");
  RunTrail trail;
  testing::ProgramRun child = testing::siteRun(copy.path(), withTrace);
  child.program = testing::buildPath(program);
  child.environment["DOS_SPEAKER"] = "none";
  if (!threads.empty()) child.environment["TESSARYN_THREADS"] = threads;
  trail.result = testing::run(child);
  if (fs::exists(copy / "trace.log")) trail.trace = copy.read("trace.log");
  if (fs::exists(copy / "pmail/john/NB.PM#")) trail.status = copy.read("pmail/john/NB.PM#");
  // The trace names the copy's directory: the same for every run.
  for (std::size_t at; (at = trail.trace.find(copy.path())) != std::string::npos;)
    trail.trace.replace(at, copy.path().size(), "<site>");
  return trail;
}

void expectTheSameWithAnyPool(const std::string& site) {
  const struct {
    const char* program;
    std::vector<std::string> arguments;
  } cases[] = {
      {"tessaryn", {"-l:9", "-v"}},
      {"tessaryn", {"-l:3", "-v", "-x:"}},
      {"tessaryn", {"-i", "-l:2", "-m"}},
      {"tessaryn", {"-y", "-v", "-l:9"}},
      {"tessaryn", {"-1"}},
      {"vorlund", {"-v", "-i", "-l:9"}},
      {"vorlund", {"-k", "-v", "-l:9"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + " " + c.arguments.front());
    const RunTrail alone = trailOf(site, c.program, c.arguments, "1");
    for (const char* threads : {"", "8"}) {
      SCOPED_TRACE(std::string("TESSARYN_THREADS=") + threads);
      const RunTrail pooled = trailOf(site, c.program, c.arguments, threads);
      EXPECT_EQ(pooled.result.standardOutput, alone.result.standardOutput);
      EXPECT_EQ(pooled.result.exitCode, alone.result.exitCode);
      EXPECT_EQ(pooled.result.standardError, alone.result.standardError);
      EXPECT_EQ(pooled.trace, alone.trace);
      EXPECT_EQ(pooled.status, alone.status);
    }
  }
}

TEST_F(WalkAheadEndToEnd, EveryModeWritesWhatItWritesWithoutThePool) {
  expectTheSameWithAnyPool(site.path());
}

TEST_F(WalkAheadEndToEnd, EveryModeOnTheSampleSiteWritesWhatItWritesWithoutThePool) {
  TempDir sample;
  testing::copySampleSite(sample.path());
  expectTheSameWithAnyPool(sample.path());
}

// The pool a window ahead of a walk that stands still at a write of its
// output: SIGTERM ends the run by the signal.
TEST_F(WalkAheadEndToEnd, ASignalDuringTheWalkEndsTheRunAndThePool) {
  writeMessages(21, 80);
  const testing::ProgramRun child =
      invocation(site.path(), "tessaryn", {"-i", "-l:9", "-v"}, "8");
  const std::string full = testing::run(child).standardOutput;
  ASSERT_GT(full.size(), 131072u);
  endBySignalOnceItWrites(child, full, site / "stderr");
}

}  // namespace
}  // namespace tessaryn
