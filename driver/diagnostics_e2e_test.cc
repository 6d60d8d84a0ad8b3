// Faults the output cannot show, end to end: the built program, run by a
// user who may read or write only what the file modes allow (as root the
// program runs as nobody through setpriv), writes one line for each on the
// standard error, while its standard output and exit code stay what they
// are without the line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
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
  // file modes.
  ProgramResult run(const std::string& mode, std::vector<std::string> arguments,
                    const std::map<std::string, std::string>& environment = {}) {
    const std::string program = tmp / ("bin/" + mode);
    testing::ProgramRun invocation = testing::siteRun(tmp.path());
    for (const auto& [name, value] : environment) invocation.environment[name] = value;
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

  static constexpr fs::perms allReadWrite =
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
      fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
  TempDir tmp;
};

TEST_F(DiagnosticsEndToEnd, ExpiredMessagesThatCannotBeDeletedAreNamed) {
  fs::permissions(tmp / "nb", kReadOnly);
  const ProgramResult result = run("vorlund", {"-k"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.standardOutput,
            " \nNoticeboards expired messages - 2.20  1995-2026 Tessaryn Tym\n"
            " \n    2  <Root/Top Level>\n \n2 expired noticeboard messages\n");
  EXPECT_EQ(result.standardError,
            "tessaryn: cannot delete the expired message " + tmp.path() +
                "/nb\\00000001.CNB: Permission denied\n"
                "tessaryn: cannot delete the expired message " + tmp.path() +
                "/nb\\00000002.CNB: Permission denied\n");
  EXPECT_TRUE(tmp.exists("nb/00000001.CNB"));
}

// The reason is the C library's, in the language the user's locale names.
TEST_F(DiagnosticsEndToEnd, TheReasonIsInTheUsersLanguage) {
  if (!fs::exists("/usr/share/locale/de/LC_MESSAGES/libc.mo"))
    GTEST_SKIP() << "the C library's German messages are not installed (libc-l10n)";
  fs::permissions(tmp / "nb", kReadOnly);
  const ProgramResult result =
      run("vorlund", {"-k", "-o"}, {{"LANG", "C.UTF-8"}, {"LANGUAGE", "de"}});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.standardError,
            "tessaryn: cannot delete the expired message " + tmp.path() +
                "/nb\\00000001.CNB: Keine Berechtigung\n"
                "tessaryn: cannot delete the expired message " + tmp.path() +
                "/nb\\00000002.CNB: Keine Berechtigung\n");
}

}  // namespace
}  // namespace tessaryn
