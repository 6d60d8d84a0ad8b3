// Faults the output cannot show, end to end: the built program, run by a
// user who may read or write only what the file modes allow (as root the
// program runs as nobody through setpriv), writes one line for each on the
// standard error, while its standard output and exit code stay what they
// are without the line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace fs = std::filesystem;
using testing::crlf;
using testing::ProgramResult;
using testing::TempDir;

constexpr const char* kSetpriv = "/usr/bin/setpriv";
constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::owner_exec |
                                fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec;

// The sample of most cases: the noticeboard root with two messages whose
// expiry date has passed, and JOHN's empty standalone mailbox; the program
// is a copy in the tree, with its mode links, so that any user may start it.
class DiagnosticsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() == 0 && !fs::exists(kSetpriv))
      GTEST_SKIP() << "running as root without " << kSetpriv
                   << ": no user is held back by the file modes";
    tmp.write("nb/nb.id", "");
    tmp.write("nb/00000001.CNB", crlf("Subject: one\nExpiry-Date: 1 Jan 2020 00:00:00\n"));
    tmp.write("nb/00000002.CNB", crlf("Subject: two\nExpiry-Date: 1 Jan 2020 00:00:00\n"));
    tmp.makeDir("pmail/john");
    tmp.makeDir("bin");
    fs::copy_file(testing::buildPath("tessaryn"), tmp / "bin/tessaryn");
    for (const char* mode : {"skelmor", "vorlund"})
      fs::create_symlink("tessaryn", tmp / ("bin/" + std::string(mode)));
    openToAll();
  }
  void TearDown() override {
    if (fs::exists(tmp.path())) openToAll();  // so that the tree can be removed
  }

  void openToAll() {
    fs::permissions(tmp.path(), fs::perms::all);
    for (const auto& entry : fs::recursive_directory_iterator(tmp.path())) {
      if (entry.is_symlink()) continue;
      fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : allReadWrite);
    }
    fs::permissions(tmp / "bin/tessaryn", fs::perms::all);
  }

  // The program as `mode` on the sample site, as a user held back by the
  // file modes; `environment` sets or (nullopt) unsets variables of it.
  ProgramResult run(const std::string& mode, std::vector<std::string> arguments,
                    const std::map<std::string, std::optional<std::string>>& environment = {}) {
    const std::string program = tmp / ("bin/" + mode);
    testing::ProgramRun invocation = testing::siteRun(tmp.path());
    for (const auto& [name, value] : environment) {
      if (value)
        invocation.environment[name] = *value;
      else
        invocation.environment.erase(name);
    }
    invocation.workingDirectory = tmp.path();
    if (::geteuid() == 0) {
      invocation.program = kSetpriv;
      invocation.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", "--", program};
    } else {
      invocation.program = program;
    }
    invocation.arguments.insert(invocation.arguments.end(), arguments.begin(), arguments.end());
    return testing::run(invocation);
  }

  static constexpr fs::perms allReadWrite = fs::perms::owner_read | fs::perms::owner_write |
                                            fs::perms::group_read | fs::perms::group_write |
                                            fs::perms::others_read | fs::perms::others_write;
  TempDir tmp;
};

TEST_F(DiagnosticsEndToEnd, ExpiredMessagesThatCannotBeDeletedAreNamed) {
  fs::permissions(tmp / "nb", kReadOnly);
  const ProgramResult result = run("vorlund", {"-k"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.standardOutput,
            " \nNoticeboards expired messages - 2.20  1995-2026 Tessaryn Tym\n"
            " \n    2  <Root/Top Level>\n \n2 expired noticeboard messages\n");
  EXPECT_EQ(result.standardError, "tessaryn: cannot delete the expired message " + tmp.path() +
                                      "/nb\\00000001.CNB: Permission denied\n"
                                      "tessaryn: cannot delete the expired message " +
                                      tmp.path() + "/nb\\00000002.CNB: Permission denied\n");
  EXPECT_TRUE(tmp.exists("nb/00000001.CNB"));
}

TEST_F(DiagnosticsEndToEnd, AReadStatusThatCannotBeSavedIsNamed) {
  fs::permissions(tmp / "pmail/john", kReadOnly);
  const ProgramResult unsaved = run("tessaryn", {"-y"});
  EXPECT_EQ(unsaved.standardError,
            "tessaryn: cannot save the read status C:\\PMAIL\\JOHN\\NB.PM#: Permission denied\n");
  // The same run where it can be saved: the same output, and no line.
  fs::permissions(tmp / "pmail/john", fs::perms::all);
  const ProgramResult saved = run("tessaryn", {"-y"});
  EXPECT_EQ(saved.standardError, "");
  EXPECT_EQ(unsaved.standardOutput, saved.standardOutput);
  EXPECT_EQ(unsaved.exitCode, 2);
  EXPECT_EQ(saved.exitCode, 2);
  EXPECT_EQ(run("tessaryn", {}).exitCode, 0);
}

// Another run of this workstation holding the mailbox's lock all the while
// (its lock names a process that runs: this test's): the run waits its
// ten seconds, saves nothing, says so, and leaves the lock as it was.
TEST_F(DiagnosticsEndToEnd, AReadStatusLockedByAnotherRunIsNamed) {
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  const std::string lock = "process " + std::to_string(getpid()) + "\r\nhost " + host +
                           "\r\nsystem Linux\r\ntaken " + std::to_string(time(nullptr)) +
                           " now\r\n";
  tmp.write("pmail/john/TESSARYN.LCK/HOLDER", lock);
  const std::string before = tmp.read("pmail/john/NB.PM#");
  const ProgramResult locked = run("tessaryn", {"-y"});
  EXPECT_EQ(
      locked.standardError,
      "tessaryn: cannot save the read status C:\\PMAIL\\JOHN\\NB.PM#: in use by another run\n");
  EXPECT_EQ(locked.exitCode, 2);
  EXPECT_EQ(tmp.read("pmail/john/NB.PM#"), before);
  EXPECT_EQ(tmp.read("pmail/john/TESSARYN.LCK/HOLDER"), lock);
}

// A read-only NB.PM# is the user's wish that it not change: no line.
TEST_F(DiagnosticsEndToEnd, AReadOnlyReadStatusIsNotAFault) {
  ASSERT_EQ(run("tessaryn", {"-y", "-o"}).exitCode, 2);
  tmp.write("nb/00000003.CNB", "Subject: three\r\n");
  fs::permissions(tmp / "nb/00000003.CNB", allReadWrite);
  fs::permissions(tmp / "pmail/john/NB.PM#",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const ProgramResult result = run("tessaryn", {"-y", "-o"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.standardError, "");
}

// An NB.PM# that has write bits, but not for this user (another user's
// file), shows read-only too; it is no wish of the user's, and the save that
// did not happen is named.
TEST_F(DiagnosticsEndToEnd, AnotherUsersReadStatusThatCannotBeSavedIsNamed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs a file of another user: runs only as root";
  ASSERT_EQ(run("tessaryn", {"-y", "-o"}).exitCode, 2);
  tmp.write("nb/00000003.CNB", "Subject: three\r\n");
  fs::permissions(tmp / "nb/00000003.CNB", allReadWrite);
  ASSERT_EQ(::chown((tmp / "pmail/john/NB.PM#").c_str(), 0, 0), 0);
  fs::permissions(tmp / "pmail/john/NB.PM#", fs::perms::owner_read | fs::perms::owner_write |
                                                 fs::perms::group_read | fs::perms::others_read);
  for (const char* mailbox : {"writable", "read-only"}) {
    SCOPED_TRACE(std::string("mailbox directory ") + mailbox);
    if (std::string(mailbox) == "read-only") fs::permissions(tmp / "pmail/john", kReadOnly);
    const ProgramResult result = run("tessaryn", {"-y", "-o"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.standardOutput, "");
    EXPECT_EQ(result.standardError,
              "tessaryn: cannot save the read status C:\\PMAIL\\JOHN\\NB.PM#: Permission denied\n");
  }
}

TEST_F(DiagnosticsEndToEnd, AMailboxOrReadStatusThatCannotBeReadIsNamed) {
  fs::permissions(tmp / "pmail/john", fs::perms::none);
  const ProgramResult closed = run("skelmor", {});
  EXPECT_EQ(closed.exitCode, 2);
  EXPECT_EQ(closed.standardOutput,
            " \nPegasus Mail new message information - 2.20  1995-2026 Tessaryn Tym\n"
            "for user JOHN\n \n    2  <Root/Top Level>\n \n"
            "2 new or unread noticeboard messages\n");
  EXPECT_EQ(closed.standardError,
            "tessaryn: cannot read the mailbox C:\\PMAIL\\JOHN: Permission denied\n");

  fs::permissions(tmp / "pmail/john", fs::perms::all);
  ASSERT_EQ(run("tessaryn", {"-y", "-o"}).exitCode, 2);
  fs::permissions(tmp / "pmail/john/NB.PM#", fs::perms::none);
  const ProgramResult unread = run("tessaryn", {"-o"});
  EXPECT_EQ(unread.exitCode, 2);  // what it records is not known
  EXPECT_EQ(unread.standardError,
            "tessaryn: cannot read the read status C:\\PMAIL\\JOHN\\NB.PM#: Permission denied\n");
}

// A file where the mailbox should be is no missing mailbox: it is named, and
// the run counts what it counts without one.
TEST_F(DiagnosticsEndToEnd, AFileWhereTheMailboxShouldBeIsNamed) {
  const ProgramResult missing = run("skelmor", {}, {{"PMUSER", "ann"}});
  EXPECT_EQ(missing.standardError, "");
  tmp.write("pmail/ann", "not a directory\n");
  openToAll();
  const ProgramResult file = run("skelmor", {}, {{"PMUSER", "ann"}});
  EXPECT_EQ(file.standardError,
            "tessaryn: cannot read the mailbox C:\\PMAIL\\ANN: Not a directory\n");
  EXPECT_EQ(file.standardOutput, missing.standardOutput);
  EXPECT_EQ(file.exitCode, missing.exitCode);
}

// pmail.cfg beside the program puts JOHN's new mail apart from his home
// mailbox: the new-mail directory is named when it cannot be read.
TEST_F(DiagnosticsEndToEnd, ANewMailDirectoryApartFromTheHomeMailboxIsNamed) {
  std::string settings(140, '\0');
  settings.replace(0, 17, "c:\\pmail\\new\\~8");
  settings.replace(66, 18, "c:\\pmail\\home\\~n");
  tmp.write("bin/pmail.cfg", settings);
  tmp.makeDir("pmail/new/john");
  tmp.makeDir("pmail/home/john");
  openToAll();
  fs::permissions(tmp / "pmail/new/john", fs::perms::none);
  const ProgramResult result = run("skelmor", {});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.standardError,
            "tessaryn: cannot read the mailbox C:\\PMAIL\\NEW\\JOHN: Permission denied\n");
}

// Each root that is not there, or cannot be read, prints the summary of a
// root without noticeboards, and names itself on the standard error.
TEST_F(DiagnosticsEndToEnd, ANoticeboardRootThatIsNotThereOrCannotBeReadIsNamed) {
  tmp.makeDir("empty");
  tmp.makeDir("closed");
  fs::permissions(tmp / "empty", fs::perms::all);
  fs::permissions(tmp / "closed", fs::perms::none);
  const ProgramResult noNoticeboards = run("skelmor", {}, {{"NB", tmp / "empty"}});
  EXPECT_EQ(noNoticeboards.standardError, "");  // a root without nb.id is no fault
  struct Case {
    std::string root;
    std::string reason;
  };
  const Case cases[] = {
      {"/nonexistent", "No such file or directory"},
      {tmp / "closed", "Permission denied"},
      {"C:\\missing", "No such file or directory"},            // on a drive that is mapped
      {"X:\\NB", "drive X: is not mapped (set DOS_DRIVE_X)"},  // on one that is not
  };
  for (const Case& c : cases) {
    const ProgramResult result = run("skelmor", {}, {{"NB", c.root}});
    EXPECT_EQ(result.standardError,
              "tessaryn: noticeboard root " + c.root + ": " + c.reason + "\n");
    EXPECT_EQ(result.standardOutput, noNoticeboards.standardOutput) << c.root;
    EXPECT_EQ(result.exitCode, noNoticeboards.exitCode) << c.root;
  }
}

// A site set up without DOS_DRIVE_C: every path on C: that the run meets
// names the drive, and the output and exit code are those of a run with C:
// mapped to a drive where the same paths are simply missing (which says
// nothing of a missing mailbox). The reason of one path is not told of the
// next: a root missing on the host after the mailbox met the drive is only
// missing.
TEST_F(DiagnosticsEndToEnd, PathsOnADriveThatIsNotMappedNameTheDrive) {
  tmp.makeDir("empty");
  openToAll();
  const std::string drive = "drive C: is not mapped (set DOS_DRIVE_C)";
  struct Case {
    std::string root;
    std::vector<std::string> arguments;
    std::string unmapped;  // the standard error without DOS_DRIVE_C
    std::string mapped;    // with C: the empty directory
  };
  const Case cases[] = {
      {"C:\\NB",
       {"-q"},
       "tessaryn: cannot read the mailbox C:\\PMAIL\\ANN: " + drive +
           "\n"
           "tessaryn: noticeboard root C:\\NB: " +
           drive + "\n",
       "tessaryn: noticeboard root C:\\NB: No such file or directory\n"},
      {tmp / "nb",
       {"-l:2", "-i", "-m"},
       "tessaryn: cannot read the mailbox C:\\PMAIL\\ANN: " + drive + "\n",
       ""},
      {"/nonexistent",
       {"-q"},
       "tessaryn: cannot read the mailbox C:\\PMAIL\\ANN: " + drive +
           "\n"
           "tessaryn: noticeboard root /nonexistent: No such file or directory\n",
       "tessaryn: noticeboard root /nonexistent: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    const ProgramResult unmapped =
        run("tessaryn", c.arguments, {{"NB", c.root}, {"PMUSER", "ann"}, {"DOS_DRIVE_C", {}}});
    const ProgramResult mapped =
        run("tessaryn", c.arguments,
            {{"NB", c.root}, {"PMUSER", "ann"}, {"DOS_DRIVE_C", tmp / "empty"}});
    EXPECT_EQ(unmapped.standardError, c.unmapped);
    EXPECT_EQ(mapped.standardError, c.mapped);
    EXPECT_EQ(unmapped.standardOutput, mapped.standardOutput);
    EXPECT_EQ(unmapped.exitCode, mapped.exitCode);
  }
}

// The read status of a mailbox on such a drive cannot be saved, and says why.
TEST_F(DiagnosticsEndToEnd, AReadStatusOnADriveThatIsNotMappedNamesTheDrive) {
  const ProgramResult result = run("tessaryn", {"-y", "-o"}, {{"DOS_DRIVE_C", {}}});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.standardError,
            "tessaryn: cannot read the mailbox C:\\PMAIL\\JOHN: drive C: is not mapped (set "
            "DOS_DRIVE_C)\n"
            "tessaryn: cannot save the read status C:\\PMAIL\\JOHN\\NB.PM#: drive C: is not mapped "
            "(set DOS_DRIVE_C)\n");
}

// What the trace file would have held goes to the standard output.
TEST_F(DiagnosticsEndToEnd, ATraceFileThatCannotBeOpenedIsNamed) {
  tmp.makeDir("logs");
  for (const std::string file : {"logs/trace.log", "+logs/trace.log"}) {
    fs::permissions(tmp / "logs", kReadOnly);
    const ProgramResult unopened = run("tessaryn", {"-x:" + file});
    EXPECT_EQ(unopened.standardError,
              "tessaryn: cannot open the trace file logs/trace.log: Permission denied\n");
    fs::permissions(tmp / "logs", fs::perms::all);
    const ProgramResult opened = run("tessaryn", {"-x:" + file});
    EXPECT_EQ(opened.standardError, "");
    EXPECT_EQ(opened.exitCode, unopened.exitCode);
    std::string written = tmp.read("logs/trace.log");
    if (file.front() == '+') written.erase(0, written.find('\n') + 1);  // the separator
    EXPECT_EQ(unopened.standardOutput, written) << file;
    fs::remove(tmp / "logs/trace.log");
  }
}

// A trace file that opens but takes no byte (a full disk): the reason is the
// host's for the write, and what the file would have held goes to the
// standard output.
TEST_F(DiagnosticsEndToEnd, ATraceFileThatCannotBeWrittenIsNamed) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const ProgramResult full = run("tessaryn", {"-x:+/dev/full"});
  EXPECT_EQ(full.standardError,
            "tessaryn: cannot write the trace file /dev/full: No space left on device\n");
  tmp.makeDir("logs");
  fs::permissions(tmp / "logs", fs::perms::all);
  const ProgramResult written = run("tessaryn", {"-x:+logs/trace.log"});
  std::string trace = tmp.read("logs/trace.log");
  trace.erase(0, trace.find('\n') + 1);  // the separator
  // The same trace, but for the parameter it shows.
  const std::string named = "[-x:+logs/trace.log]";
  trace.replace(trace.find(named), named.size(), "[-x:+/dev/full]");
  EXPECT_EQ(full.standardOutput, trace);
  EXPECT_EQ(full.exitCode, written.exitCode);
}

TEST_F(DiagnosticsEndToEnd, ASpeakerFileThatCannotBeWrittenIsNamed) {
  tmp.makeDir("sound");
  fs::permissions(tmp / "sound", kReadOnly);
  const ProgramResult silent = run("tessaryn", {}, {{"DOS_SPEAKER", "none"}});
  for (const std::string device : {"wav:sound/tune.wav", "log:sound/tune.log"}) {
    const ProgramResult result = run("tessaryn", {}, {{"DOS_SPEAKER", device}});
    EXPECT_EQ(result.standardError,
              "tessaryn: cannot open the speaker device " + device + ": Permission denied\n");
    EXPECT_EQ(result.standardOutput, silent.standardOutput) << device;
    EXPECT_EQ(result.exitCode, silent.exitCode) << device;
  }
}

// The reason is the C library's, in the language the user's locale names,
// and reaches a UTF-8 terminal whole.
TEST_F(DiagnosticsEndToEnd, TheReasonIsInTheUsersLanguage) {
  if (!fs::exists("/usr/share/locale/fr/LC_MESSAGES/libc.mo"))
    GTEST_SKIP() << "the C library's translations are not installed (libc-l10n)";
  fs::permissions(tmp / "nb", kReadOnly);
  struct Case {
    std::string language, reason;
  };
  const Case cases[] = {
      {"de", "Keine Berechtigung"},
      {"fr",
       "Permission non accord\xC3\xA9"
       "e"},
  };
  for (const Case& c : cases) {
    const ProgramResult result =
        run("vorlund", {"-k", "-o"},
            {{"LANG", "C.UTF-8"}, {"LANGUAGE", c.language}, {"DOS_CONSOLE", "utf8"}});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.standardError, "tessaryn: cannot delete the expired message " + tmp.path() +
                                        "/nb\\00000001.CNB: " + c.reason +
                                        "\n"
                                        "tessaryn: cannot delete the expired message " +
                                        tmp.path() + "/nb\\00000002.CNB: " + c.reason + "\n")
        << c.language;
  }
}

}  // namespace
}  // namespace tessaryn
