// The built program run end to end on noticeboard trees in a temporary
// directory: drive C: is the directory, so JOHN's standalone mailbox
// C:\PMAIL\JOHN is <tmp>/pmail/john, and NB points at <tmp>/nb.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "noticeboards/read_record.h"
#include "noticeboards/testing/read_records.h"
#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace fs = std::filesystem;
using testing::crlf;
using testing::linesOf;
using testing::ProgramResult;
using testing::TempDir;

std::string message(std::string_view subject) {
  return crlf("From: \"Mary Jones\" <mary@acme.example>\nTo: staff@acme.example\nSubject: " +
              std::string(subject) + "\nDate: Tue, 3 Mar 2026 09:15:00 +0100\n\nBody.\n");
}

ReadRecord readRecord(std::string_view fullName, std::uint8_t level,
                      std::initializer_list<std::uint32_t> ids) {
  return testing::readRecordOf(nameKey(fullName), level, static_cast<std::uint8_t>(fullName.size()),
                               ids);
}

// The tree:                                          new or unread / all
//   nb            root, no SHORTNAME                 1 / 2 (0000001A read)
//   nb/Sales      SHORTNAME Sales                    1 / 1 (and an empty .CNB)
//   nb/Staff      LONGNAME Staff notices             1 / 2 (00000021 read)
//   nb/Staff/News SHORTNAME News, LONGNAME ...       3 / 3
//   nb/Board      BROWSE boss; Board/Inner below it  hidden from JOHN
//   nb/Archive    no nb.id                           not a noticeboard
class NoticeboardsEndToEnd : public ::testing::Test {
 protected:
  NoticeboardsEndToEnd() {
    tmp.write("nb/Nb.Id", crlf("LONGNAME: Acme noticeboards\n"));
    tmp.write("nb/0000001A.cnb", message("Welcome"));
    tmp.write("nb/0000001B.CNB", message("Office closed"));
    tmp.write("nb/readme.txt", "not a message\r\n");
    tmp.write("nb/Sales/nb.id", crlf("SHORTNAME: Sales\n"));
    tmp.write("nb/Sales/00000061.cnb", message("Price list"));
    tmp.write("nb/Sales/00000062.cnb", "");
    tmp.write("nb/Staff/nb.id", crlf("LONGNAME: Staff notices\n"));
    tmp.write("nb/Staff/00000021.cnb", message("Fire drill"));
    tmp.write("nb/Staff/00000022.cnb", message("Holiday forms"));
    tmp.write("nb/Staff/News/NB.ID", crlf("SHORTNAME: News\nLONGNAME: Company news\n"));
    tmp.write("nb/Staff/News/00000031.cnb", message("Results"));
    tmp.write("nb/Staff/News/00000032.cnb", message("New branch"));
    tmp.write("nb/Staff/News/00000033.cnb", message("Parking"));
    tmp.write("nb/Board/nb.id", crlf("LONGNAME: Board of directors\nBROWSE: boss\n"));
    tmp.write("nb/Board/00000051.cnb", message("Minutes"));
    tmp.write("nb/Board/Inner/nb.id", crlf("LONGNAME: Open inside a closed one\n"));
    tmp.write("nb/Board/Inner/00000052.cnb", message("Secret"));
    tmp.write("nb/Archive/00000009.cnb", message("Old"));
    tmp.write("pmail/john/NB.PM#", testing::readStatusBytes({readRecord("", 0, {0x1A}),
                                                             readRecord("STAFF", 0, {0x21})}));
  }

  ProgramResult run(std::vector<std::string> arguments) {
    return testing::run(testing::siteRun(tmp.path(), std::move(arguments)));
  }
  std::string home(std::string_view file) const { return "pmail/john/" + std::string(file); }

  TempDir tmp;
};

TEST_F(NoticeboardsEndToEnd, DetailLinesDownToTheChosenLevel) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> lines;
    int exitCode = 6;
  };
  const std::string summary = "6 new or unread noticeboard messages";
  const std::string summaryAll = summary + "; 8 total noticeboard messages ";
  const Case cases[] = {
      {{"-oh"}, {" ", "    6  <Root/Top Level>", " ", summary}},
      {{"-oh", "-v"}, {" ", "    6/8     <Root/Top Level>", " ", summaryAll}},
      {{"-oh", "-vd", "-l:1"},
       {" ", "    1/1     Sales", "    4/5     STAFF", "    1/2     <Root/Top Level>", " ",
        summary}},
      {{"-oh", "-l:2", "-vt"},
       {" ", "    1  Sales", "    3  STAFF.News", "    1  STAFF", "    1  <Root/Top Level>", " ",
        summaryAll}},
      // Without a LONGNAME the long name is the directory's name.
      {{"-oh", "-l:2", "-f"},
       {" ", "    1  SALES", "    3  Company news", "    1  Staff notices",
        "    1  Acme noticeboards", " ", summary}},
      {{"-oh", "-l:2", "-od"}, {" ", summary}},
      {{"-oh", "-ot"}, {" ", "    6  <Root/Top Level>"}},
      {{"-oh", "-1"}, {" ", "Exist new or unread noticeboard messages! "}, 1},
      {{"-oh", "-l:1", "-n:staff.news"},
       {" ", "    4  STAFF", "    1  <Root/Top Level>", " ",
        "5 new or unread noticeboard messages"},
       5},
      // BOSS may browse the board and what lies below it; he has no read status.
      {{"-oh", "-l:1", "-u:boss"},
       {" ", "    2  BOARD", "    1  Sales", "    5  STAFF", "    2  <Root/Top Level>", " ",
        "10 new or unread noticeboard messages"},
       10},
  };
  for (const Case& c : cases) {
    std::string described;
    for (const auto& a : c.arguments) described += a + " ";
    SCOPED_TRACE(described);
    ProgramResult result = run(c.arguments);
    EXPECT_EQ(linesOf(result.standardOutput), c.lines);
    EXPECT_EQ(result.exitCode, c.exitCode);
  }
}

TEST_F(NoticeboardsEndToEnd, MarkReadTwiceFindsEverythingRead) {
  const std::string oldStatus = tmp.read(home("NB.PM#"));
  ASSERT_EQ(chmod((tmp / home("NB.PM#")).c_str(), 0640), 0);

  ProgramResult first = run({"-oh", "-y"});
  EXPECT_EQ(first.exitCode, 6);
  const std::string written = tmp.read(home("NB.PM#"));
  EXPECT_EQ(written.size() % kReadRecordSize, 0u);
  EXPECT_EQ(written.size(), 4 * kReadRecordSize);  // root, Sales, STAFF and STAFF.News
  EXPECT_EQ(tmp.read(home("nb.~pm")), oldStatus);
  EXPECT_FALSE(tmp.exists(home("nb.###")));
  struct stat status {};
  ASSERT_EQ(stat((tmp / home("NB.PM#")).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);  // the old file's permissions

  ProgramResult second = run({"-oh", "-v"});
  EXPECT_EQ(second.exitCode, 0);
  EXPECT_EQ(linesOf(second.standardOutput),
            (std::vector<std::string>{
                " ", " ", "No new or unread noticeboard messages; 8 total noticeboard messages "}));
  EXPECT_EQ(run({"-oh", "-o0"}).standardOutput, " \n");  // -o0: no summary for nothing
  // With nothing counted -y writes nothing: the backup is still the first one.
  EXPECT_EQ(run({"-oh", "-y"}).exitCode, 0);
  EXPECT_EQ(tmp.read(home("nb.~pm")), oldStatus);
  EXPECT_EQ(tmp.read(home("NB.PM#")), written);
}

TEST_F(NoticeboardsEndToEnd, MarkReadWithoutAReadStatusFileMakesAPrivateOne) {
  fs::remove(tmp / home("NB.PM#"));
  EXPECT_EQ(run({"-oh", "-y"}).exitCode, 8);
  struct stat status {};
  ASSERT_EQ(stat((tmp / home("NB.PM#")).c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  EXPECT_EQ(run({"-oh"}).exitCode, 0);
}

TEST_F(NoticeboardsEndToEnd, SwitchFiles) {
  tmp.write(home("nb.off"), crlf("staff.news\n"));
  EXPECT_EQ(run({"-oh", "-l:1"}).standardOutput,
            " \n    1  Sales\n    1  STAFF\n    1  <Root/Top Level>\n \n"
            "3 new or unread noticeboard messages\n");
  // -y ignores nb.off and reads nb.on only when no -n selected anything.
  tmp.write(home("nb.on"), crlf("SALES\n"));
  EXPECT_EQ(run({"-oh", "-l:1"}).exitCode, 2);  // nb.on: root and Sales
  EXPECT_EQ(run({"-oh", "-l:1", "-y", "-n:STAFF"}).exitCode, 5);
  EXPECT_EQ(tmp.read(home("NB.PM#")).size(), 3 * kReadRecordSize);  // root, STAFF, STAFF.News
}

TEST_F(NoticeboardsEndToEnd, RootSwitchedOffPrintsNothing) {
  tmp.write(home("nb.off"), crlf("  < root >\n"));
  ProgramResult result = run({"-l:2", "-v"});
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.exitCode, 0);
}

// A noticeboard's names come from nb.id and from directory names: their
// control characters (an escape sequence that retitles or clears the
// terminal, a NUL) are shown as "?", a tab as a blank.
TEST_F(NoticeboardsEndToEnd, NamesReachTheTerminalWithoutControlCharacters) {
  tmp.write("nb/Nb.Id", std::string("LONGNAME: \x1B]0;pwned\x07\x1B[2J\0!\r\n", 28));
  tmp.write("nb/Sales/nb.id", crlf("SHORTNAME: Sa\tl\x1B"
                                   "es\n"));
  tmp.write("nb/\x1B[2J/nb.id", "");
  tmp.write("nb/\x1B[2J/00000071.cnb", message("Escaped"));
  const std::string summary = "7 new or unread noticeboard messages";
  EXPECT_EQ(linesOf(run({"-oh", "-l:1"}).standardOutput),
            (std::vector<std::string>{" ", "    1  ?[2J", "    1  Sa l?es", "    4  STAFF",
                                      "    1  <Root/Top Level>", " ", summary}));
  EXPECT_EQ(linesOf(run({"-oh", "-l:1", "-f"}).standardOutput),
            (std::vector<std::string>{" ", "    1  ?[2J", "    1  SALES", "    4  Staff notices",
                                      "    1  ?]0;pwned??[2J?!", " ", summary}));
}

TEST_F(NoticeboardsEndToEnd, ListFileThatCannotBeOpenedIsReportedEvenUnderO) {
  ProgramResult result = run({"-o", "-n:@missing.lst"});
  EXPECT_EQ(result.standardOutput, "File open error:missing.lst\n");
  EXPECT_EQ(result.exitCode, 6);
}

TEST_F(NoticeboardsEndToEnd, RootWithoutDescriptorIsNoNoticeboard) {
  fs::remove(tmp / "nb/Nb.Id");
  ProgramResult result = run({"-oh", "-l:2"});
  EXPECT_EQ(linesOf(result.standardOutput),
            (std::vector<std::string>{" ", "Noticeboards not defined."}));
  EXPECT_EQ(result.exitCode, 255);

  testing::ProgramRun skelmor = testing::siteRun(tmp.path());
  skelmor.program = testing::buildPath("skelmor");
  EXPECT_EQ(testing::run(skelmor).exitCode, 0);  // the new-mail count reports no -1
}

TEST_F(NoticeboardsEndToEnd, HostileTreeNeitherCrashesNorHangs) {
  fs::create_directory_symlink("..", tmp / "nb/Staff/Loop");
  fs::create_directory_symlink(tmp / "nb", tmp / "nb/Sales/Up");
  tmp.write("nb/Long/nb.id", "SHORTNAME:" + std::string(10000, 'x') + "\r\nLONGNAME: after\r\n");
  tmp.write("nb/Long/00000001.cnb", message("Long"));
  std::string garbage;
  for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 7919) % 251);
  tmp.write("nb/Garbage/nb.id", garbage);
  tmp.write("nb/Garbage/00000002.cnb", message("Garbage"));
  tmp.write(home("NB.PM#"), garbage);  // 39 records of noise and a partial one
  tmp.makeDir("nb/Closed");
  tmp.write("nb/Closed/nb.id", "");
  ASSERT_EQ(chmod((tmp / "nb/Closed").c_str(), 0), 0);

  ProgramResult result = run({"-oh", "-l:1", "-y"});
  EXPECT_EQ(result.exitCode, 10);
  EXPECT_NE(result.standardOutput.find("    1  " + std::string(245, 'x') + "\n"),
            std::string::npos);
  // The noise is kept: its 39 whole records are written back beside the six
  // new ones (root, Garbage, Long, Sales, STAFF, STAFF.News).
  EXPECT_EQ(tmp.read(home("nb.~pm")), garbage);
  EXPECT_EQ(tmp.read(home("NB.PM#")).size(), (39 + 6) * kReadRecordSize);
  EXPECT_EQ(run({"-oh"}).exitCode, 0);
}

// A diamond chain: sixteen noticeboards B01 to B16 below the root, two links
// from the root to B01, two from each to the next, and two from B16 back to
// B01 (34 links). The ways to B16 double with every board; each board is
// walked once all the same, and counted once.
TEST(NoticeboardLinks, EveryDirectoryIsWalkedOnceHoweverManyWaysLeadToIt) {
  TempDir tmp;
  tmp.write("nb/nb.id", "");
  tmp.makeDir("pmail/john");
  auto board = [](int n) {
    std::string name = std::to_string(n);
    return "B" + std::string(2 - name.size(), '0') + name;
  };
  for (int n = 1; n <= 16; ++n) {
    tmp.write("nb/" + board(n) + "/nb.id", "");
    tmp.write("nb/" + board(n) + "/00000001.cnb", message(board(n)));
  }
  fs::create_directory_symlink(board(1), tmp / "nb/L1");
  fs::create_directory_symlink(board(1), tmp / "nb/L2");
  for (int n = 1; n <= 16; ++n) {
    const std::string next = "../" + board(n == 16 ? 1 : n + 1);
    fs::create_directory_symlink(next, tmp / ("nb/" + board(n) + "/L1"));
    fs::create_directory_symlink(next, tmp / ("nb/" + board(n) + "/L2"));
  }

  const ProgramResult result =
      testing::run(testing::siteRun(tmp.path(), {"-oh", "-vt", "-l:20", "-x"}));
  EXPECT_EQ(result.exitCode, 16);
  int detailLines = 0, skipped = 0;
  for (const std::string& line : linesOf(result.standardOutput)) {
    if (line.starts_with("    1  ")) ++detailLines;
    if (line.ends_with(" walked already")) ++skipped;
  }
  EXPECT_EQ(detailLines, 16);
  EXPECT_GT(skipped, 0);
  EXPECT_NE(result.standardOutput.find(
                "\n16 new or unread noticeboard messages; 16 total noticeboard messages \n"),
            std::string::npos)
      << result.standardOutput;
}

// The read status records 255 levels below the root. A chain of boards one
// deeper has its last board, and a second board beside it, named in the
// trace; the standard error gets one line for the run, and a directory
// there that is no noticeboard is not named at all.
TEST(NoticeboardDepth, BoardsBelowTheDeepestLevelAreNamed) {
  TempDir tmp;
  tmp.write("nb/nb.id", "");
  tmp.makeDir("pmail/john");
  std::string board = "nb";
  for (int level = 1; level <= 256; ++level) {
    board += "/a";
    tmp.write(board + "/nb.id", "");
    tmp.write(board + "/00000001.cnb", message("Level " + std::to_string(level)));
  }
  const std::string deepest = board.substr(0, board.size() - 2);  // level 255
  tmp.write(deepest + "/b/nb.id", "");
  tmp.write(deepest + "/b/00000001.cnb", message("Beside"));
  tmp.makeDir(deepest + "/c");

  const ProgramResult result = testing::run(testing::siteRun(tmp.path(), {"-x"}));
  EXPECT_EQ(result.exitCode, 99);
  EXPECT_NE(result.standardOutput.find("\n255 new or unread noticeboard messages\n"),
            std::string::npos);
  const std::string tooDeep = " deeper than 255 levels below the root: not read";
  std::vector<std::string> named;
  for (const std::string& line : linesOf(result.standardOutput))
    if (line.starts_with("# ") && line.ends_with(tooDeep))
      named.push_back(line.substr(line.size() - tooDeep.size() - 4, 4));
  std::sort(named.begin(), named.end());
  EXPECT_EQ(named, (std::vector<std::string>{"\\A\\A", "\\A\\B"}));
  const std::vector<std::string> errors = linesOf(result.standardError);
  ASSERT_EQ(errors.size(), 1u) << result.standardError;
  EXPECT_TRUE(errors[0].starts_with("tessaryn: noticeboard ")) << errors[0];
  EXPECT_TRUE(errors[0].ends_with("\\A\\A not read: it lies deeper than 255 levels below the root"))
      << errors[0];
}

// Only files are messages: a FIFO or a socket named like one is neither
// counted nor, by vorlund -k, deleted as an empty message. The empty file
// beside them is.
TEST_F(NoticeboardsEndToEnd, AFifoOrASocketNamedLikeAMessageIsNone) {
  ASSERT_EQ(mkfifo((tmp / "nb/00000006.cnb").c_str(), 0600), 0);
  const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socketFd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = tmp / "nb/00000007.cnb";
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  testing::ProgramRun vorlund = testing::siteRun(tmp.path(), {"-oh", "-k", "-v"});
  vorlund.program = testing::buildPath("vorlund");
  const ProgramResult result = testing::run(vorlund);
  EXPECT_EQ(result.exitCode, 1);  // Sales's empty file
  EXPECT_NE(result.standardOutput.find(
                "\n1 expired noticeboard messages; 10 total noticeboard messages \n"),
            std::string::npos)
      << result.standardOutput;
  EXPECT_FALSE(fs::exists(tmp / "nb/Sales/00000062.cnb"));
  EXPECT_TRUE(fs::is_fifo(tmp / "nb/00000006.cnb"));
  EXPECT_TRUE(fs::is_socket(tmp / "nb/00000007.cnb"));
  EXPECT_EQ(run({"-oh", "-v"}).exitCode, 6);  // nor counted outside the expiry mode
  close(socketFd);
}

// The sample NetWare station: the noticeboards lie on FS1 (drive N:), whose
// bindery puts JOHN in STAFF and makes ADMIN supervisor-equivalent. Staff
// and Managers are restricted to their groups.
class NoticeboardsOnNetWare : public ::testing::Test {
 protected:
  NoticeboardsOnNetWare() { testing::copyStation(tmp.path()); }
  ProgramResult run(std::vector<std::string> arguments) {
    return testing::run(testing::stationRun(tmp.path(), std::move(arguments)));
  }
  TempDir tmp;
};

TEST_F(NoticeboardsOnNetWare, GroupsOfTheNoticeboardServerGiveAccess) {
  struct Case {
    const char* user;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"john", {"    1  FS1.General", "    1  FS1.Staff", "    1  FS1"}},
      {"admin", {"    1  FS1.General", "    1  FS1.Managers", "    1  FS1.Staff", "    1  FS1"}},
      {"mary", {"    1  FS1.General", "    1  FS1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    ProgramResult result = run({"-oh", "-l:1", std::string("-u:") + c.user, "-ot"});
    std::vector<std::string> expected{" "};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(linesOf(result.standardOutput), expected);
    EXPECT_EQ(result.exitCode, static_cast<int>(c.lines.size()));  // one message each
  }
}

TEST_F(NoticeboardsOnNetWare, MarkReadWritesTheMailboxOnTheServer) {
  EXPECT_EQ(run({"-oh", "-u:john", "-y"}).exitCode, 3);
  EXPECT_EQ(tmp.read("fs1/sys/MAIL/1A0002F/NB.PM#").size(), 3 * kReadRecordSize);
  EXPECT_EQ(run({"-oh", "-u:john"}).exitCode, 0);
}

}  // namespace
}  // namespace tessaryn
