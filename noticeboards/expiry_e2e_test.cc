// The expiry mode (vorlund) and -e from the built program, with the clock
// held at a chosen moment by libfaketime: which messages count as expired by
// their header date and by their noticeboard's age limit, what -k removes,
// and what it must leave in place.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using testing::crlf;
using testing::linesOf;
using testing::ProgramResult;
using testing::TempDir;

const char* const kFakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
const std::string kRule(76, '\xC4');

sys_seconds at(year_month_day day, int hour) { return sys_days{day} + hours(hour); }

// The tree, on 1 February 2026 at 12:00 UTC:
//   nb (EXPIRY 30)
//     00000001  written 31 Dec 13:00, 31 days old         expired
//     00000002  written  2 Jan 11:00, 30 days old         kept
//     00000003  written  2 Jan 13:00, 29 days old         kept
//     00000004  Expiry-Date 31 Jan                        expired
//     00000005  Expiry-Date 1 Feb (today)                 kept
//   nb/Keep (no EXPIRY)
//     00000011  written 2020                              kept
//     00000012  empty file                                expired, no message
//     00000013  Expiry-Date 1 Jan, read-only              expired
//     00000014  written 31 Jan                            kept
class ExpiryEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kFakeTimeLibrary)) GTEST_SKIP() << "libfaketime is not installed";
    tmp.write("nb/nb.id", crlf("EXPIRY: 30\n"));
    tmp.write("nb/Keep/nb.id", crlf("SHORTNAME: Keep\n"));
    add("nb/00000001.cnb", "Old notice", "", at(2025y / December / 31, 13));
    add("nb/00000002.cnb", "Month old", "", at(2026y / January / 2, 11));
    add("nb/00000003.cnb", "Later in the day", "", at(2026y / January / 2, 13));
    add("nb/00000004.cnb", "Expired yesterday", "31 Jan 2026 23:59:59",
        at(2026y / January / 30, 9));
    add("nb/00000005.cnb", "Expires today", "1 Feb 2026 00:00:00", at(2026y / January / 30, 10));
    add("nb/Keep/00000011.cnb", "Ancient", "", at(2020y / January / 1, 8));
    tmp.write("nb/Keep/00000012.cnb", "");
    fs::last_write_time(tmp / "nb/Keep/00000012.cnb",
                        file_clock::from_sys(at(2026y / January / 3, 8)));
    add("nb/Keep/00000013.cnb", "Locked", "1 Jan 2026 00:00:00", at(2026y / January / 4, 8));
    fs::permissions(tmp / "nb/Keep/00000013.cnb", fs::perms::owner_read | fs::perms::group_read);
    add("nb/Keep/00000014.cnb", "Recent", "", at(2026y / January / 31, 8));
  }
  void add(const std::string& path, const std::string& subject, const std::string& expiry,
           sys_seconds written) {
    std::string header =
        "From: desk@acme.example\nSubject: " + subject + "\nDate: Mon, 1 Dec 2025 08:00:00 +0000\n";
    if (!expiry.empty()) header += "Expiry-Date: " + expiry + "\n";
    tmp.write(path, crlf(header + "\nBody.\n"));
    fs::last_write_time(tmp / path, file_clock::from_sys(written));
  }
  ProgramResult run(const std::string& program, std::vector<std::string> arguments,
                    const std::string& now = "2026-02-01 12:00:00") {
    testing::ProgramRun invocation = testing::siteRun(tmp.path(), std::move(arguments));
    invocation.program = testing::buildPath(program);
    invocation.environment["TZ"] = "UTC";
    invocation.environment["LD_PRELOAD"] = kFakeTimeLibrary;
    invocation.environment["FAKETIME"] = "@" + now;
    // The files' own times stay as they are: only the clock is moved.
    invocation.environment["NO_FAKE_STAT"] = "1";
    return testing::run(invocation);
  }
  bool exists(const std::string& path) const { return fs::exists(tmp / path); }

  TempDir tmp;
};

TEST_F(ExpiryEndToEnd, CountsTheExpiredMessages) {
  const ProgramResult result = run("vorlund", {"-v", "-l:1"});
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_EQ(linesOf(result.standardOutput),
            (std::vector<std::string>{
                " ",
                "Noticeboards expired messages - 2.20  1995-2026 Tessaryn Tym",
                " ",
                "    2/3     Keep",
                "    2/5     <Root/Top Level>",
                " ",
                "4 expired noticeboard messages; 8 total noticeboard messages ",
            }));
}

TEST_F(ExpiryEndToEnd, AgeAndHeaderDatesInTheTrace) {
  const std::string output = run("vorlund", {"-X"}).standardOutput;
  for (const char* line :
       {"# >00000001 unread old=31\n", "# >00000002 unread old=30\n", "# >00000003 unread old=29\n",
        "# >00000011 unread \n", "#    Expiry-Date: 31 Jan 2026 23:59:59\n"})
    EXPECT_NE(output.find(line), std::string::npos) << line << output;
  // Expired by its header: no age is looked at.
  const std::size_t line = output.find("# >00000004 unread ");
  ASSERT_NE(line, std::string::npos) << output;
  EXPECT_EQ(output.substr(line, output.find('\n', line) - line).find("old="), std::string::npos);
}

TEST_F(ExpiryEndToEnd, ListsTheExpiredMessagesWithI) {
  const ProgramResult result = run("vorlund", {"-oh", "-iS"});
  EXPECT_EQ(result.standardOutput,
            " \n"
            " \n"  // the empty file: no header, only the blank line
            " \nSubject:     Locked\n"
            " \nSubject:     Old notice\n"
            " \nSubject:     Expired yesterday\n" +
                kRule + "\n    4  <Root/Top Level>\n \n \n4 expired noticeboard messages\n");
}

TEST_F(ExpiryEndToEnd, KillRemovesWhatItCanAndStillCountsTheRest) {
  const ProgramResult result = run("vorlund", {"-oh", "-k"});
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_EQ(result.standardOutput,
            " \n    4  <Root/Top Level>\n \n4 expired noticeboard messages\n");
  EXPECT_FALSE(exists("nb/00000001.cnb"));
  EXPECT_FALSE(exists("nb/00000004.cnb"));
  EXPECT_FALSE(exists("nb/Keep/00000012.cnb"));
  EXPECT_TRUE(exists("nb/Keep/00000013.cnb"));  // read-only: stays, and nothing is said
  for (const char* kept : {"nb/00000002.cnb", "nb/00000003.cnb", "nb/00000005.cnb",
                           "nb/Keep/00000011.cnb", "nb/Keep/00000014.cnb"})
    EXPECT_TRUE(exists(kept)) << kept;
  // What is left: the read-only message, still expired.
  EXPECT_EQ(run("vorlund", {"-oh", "-k"}).exitCode, 1);
}

// -k deletes only files of directories inside the tree. A link can lead a
// noticeboard out of it: its expired messages are counted and listed as any
// others, but stay, and the standard error says so once for it. A link to a
// noticeboard inside the tree is only another way in.
TEST_F(ExpiryEndToEnd, KillDeletesOnlyFilesInsideTheTree) {
  // Elsewhere: a noticeboard beside the tree with two expired messages.
  tmp.write("elsewhere/nb.id", "");
  add("elsewhere/00000041.cnb", "Outside", "1 Jan 2026 00:00:00", at(2026y / January / 4, 8));
  add("elsewhere/00000042.cnb", "Outside too", "1 Jan 2026 00:00:00", at(2026y / January / 4, 9));
  tmp.write("nb/B/nb.id", "");
  struct Case {
    std::string name;
    std::string linkAt;  // a link to `linkTo`
    std::string linkTo;
    int exitCode;       // the count: 4 in the tree, and elsewhere's 2 when a link leads there
    std::string error;  // the standard error, before the line of Keep's read-only message
    std::string keep = "KEEP";  // the way Keep was walked by
  };
  const std::string outside =
      "tessaryn: cannot delete the expired messages in " + tmp.path() + "/nb\\B\\";
  const std::string because = ": the directory lies outside the noticeboard root\n";
  const std::vector<Case> cases = {
      {"a link to a noticeboard elsewhere", "nb/B/L", "../../elsewhere", 6,
       outside + "L" + because},
      {"a link named like a message", "nb/B/00000003.CNB", "../../elsewhere", 6,
       outside + "00000003.CNB" + because},
      {"a link to a noticeboard of the tree", "nb/B/L", "../Keep", 4, "", "B\\L"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    fs::create_directory_symlink(c.linkTo, tmp / c.linkAt);
    const ProgramResult result = run("vorlund", {"-oh", "-k"});
    EXPECT_EQ(result.exitCode, c.exitCode);
    const std::string count = std::to_string(c.exitCode);
    EXPECT_EQ(result.standardOutput, " \n    " + count + "  <Root/Top Level>\n \n" + count +
                                         " expired noticeboard messages\n");
    EXPECT_EQ(result.standardError, c.error + "tessaryn: cannot delete the expired message " +
                                        tmp.path() + "/nb\\" + c.keep +
                                        "\\00000013.CNB: Permission denied\n");
    EXPECT_TRUE(exists("elsewhere/00000041.cnb"));
    EXPECT_TRUE(exists("elsewhere/00000042.cnb"));
    EXPECT_FALSE(exists("nb/00000001.cnb"));  // what lies inside goes as before
    EXPECT_FALSE(exists("nb/Keep/00000012.cnb"));
    fs::remove(tmp / c.linkAt);
  }
}

// Beside the message 0000000A.CNB an empty 0000000a.cnb: a DOS name opens
// only the first, so only it is looked at, and -k never erases it for the
// empty file.
TEST_F(ExpiryEndToEnd, KillErasesNoMessageForAFileWhoseNameDiffersOnlyInCase) {
  add("nb/Keep/0000000A.CNB", "Recent too", "", at(2026y / January / 31, 9));
  tmp.write("nb/Keep/0000000a.cnb", "");
  const ProgramResult result = run("vorlund", {"-oh", "-k"});
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_TRUE(exists("nb/Keep/0000000A.CNB"));
  EXPECT_TRUE(exists("nb/Keep/0000000a.cnb"));
}

// Empty files named "Keep\00000014.cnb" and "..\outside.cnb" in the root
// (a Linux name may hold a backslash) are neither the message 00000014 in
// Keep nor a file beside the tree: -k erases none of them.
TEST_F(ExpiryEndToEnd, KillNeverFollowsABackslashInAFileName) {
  tmp.write("nb/Keep\\00000014.cnb", "");
  tmp.write("nb/..\\outside.cnb", "");
  tmp.write("outside.cnb", "not a message of the tree");
  const ProgramResult result = run("vorlund", {"-oh", "-k"});
  EXPECT_EQ(result.exitCode, 4);
  EXPECT_TRUE(exists("nb/Keep/00000014.cnb"));
  EXPECT_TRUE(exists("outside.cnb"));
  EXPECT_TRUE(exists("nb/Keep\\00000014.cnb"));
}

TEST_F(ExpiryEndToEnd, MinusELeavesTheExpiredOutOfTheCount) {
  const ProgramResult result = run("tessaryn", {"-oh", "-e", "-l:1"});
  EXPECT_EQ(result.exitCode, 5);
  EXPECT_EQ(result.standardOutput,
            " \n    2  Keep\n    3  <Root/Top Level>\n \n5 new or unread noticeboard messages\n");
  // -k belongs to the expiry mode: here it removes nothing.
  EXPECT_EQ(run("tessaryn", {"-oh", "-e", "-k"}).exitCode, 5);
  EXPECT_TRUE(exists("nb/00000001.cnb"));
  EXPECT_TRUE(exists("nb/Keep/00000012.cnb"));
}

TEST_F(ExpiryEndToEnd, NewYearsDayDoesNotAgeDecemberByAMonth) {
  // On 1 January at 9:00 the message of 31 December 13:00 is 0 days old and
  // one of 5 December 10:00 is 26, both within EXPIRY 30; only the empty
  // file counts.
  add("nb/00000006.cnb", "Early December", "", at(2025y / December / 5, 10));
  const ProgramResult result = run("vorlund", {"-oh", "-X"}, "2026-01-01 09:00:00");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.standardOutput.find("# >00000001 unread old=0\n"), std::string::npos);
  EXPECT_NE(result.standardOutput.find("# >00000006 unread old=26\n"), std::string::npos);
}

}  // namespace
}  // namespace tessaryn
