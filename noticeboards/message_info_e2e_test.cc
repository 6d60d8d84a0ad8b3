// The information lines of noticeboard messages (-i, -g) from the built
// program, byte for byte on a raw console: blocks and columns under their
// noticeboards, the field choice, the country's date style, and paging on a
// 25-line screen (standard output is no terminal here).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace fs = std::filesystem;
using testing::crlf;
using testing::linesOf;
using testing::ProgramResult;
using testing::TempDir;

const std::string kRule(76, '\xC4');

// Files list in the order of their last write: each message gets its minute.
void setWritten(const fs::path& path, int minute) {
  using namespace std::chrono;
  const sys_seconds when = sys_days{2026y / March / 1} + hours(8) + minutes(minute);
  fs::last_write_time(path, file_clock::from_sys(when));
}

// The tree, in listing order (subdirectories first):
//   nb/Staff   00000011 "Fire drill" from Helen Park
//   nb         00000001 "Meeting moved" with two attachments, 00000002 "Lunch"
class MessageInfoEndToEnd : public ::testing::Test {
 protected:
  MessageInfoEndToEnd() {
    tmp.write("nb/Nb.Id", crlf("LONGNAME: Acme noticeboards\n"));
    tmp.write("nb/Staff/nb.id", crlf("SHORTNAME: Staff\n"));
    add("nb/Staff/00000011.cnb",
        "From: hp@acme.example (Helen Park)\nSubject: Fire drill\n"
        "Date: Mon, 2 Mar 2026 07:05:00 +0100\n");
    add("nb/00000001.cnb",
        "From: \"Front Desk\" <desk@acme.example>\nSubject: Meeting moved\n"
        "Date: Wed, 11 Mar 2026 14:20:30 +0100\nX-Enclosure-Info: AGENDA.TXT\n"
        "X-FInfo: PLAN.DOC\nX-Total-Enclosures: 2\n");
    add("nb/00000002.cnb",
        "From: mary@acme.example\nSubject: Lunch\n"
        "Date: Thu, 12 Mar 2026 12:00:00 +0100\n");
  }
  void add(const std::string& path, const std::string& header) {
    tmp.write(path, crlf(header + "\nBody.\n"));
    setWritten(tmp / path, ++written);
  }
  ProgramResult run(std::vector<std::string> arguments, const std::string& country = "1") {
    testing::ProgramRun invocation = testing::siteRun(tmp.path(), std::move(arguments));
    invocation.environment["DOS_COUNTRY"] = country;
    invocation.environment["TZ"] = "UTC";
    return testing::run(invocation);
  }
  TempDir tmp;
  int written = 0;
};

TEST_F(MessageInfoEndToEnd, BlocksUnderTheirNoticeboards) {
  const ProgramResult result = run({"-oh", "-i", "-l:1"});
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(linesOf(result.standardOutput), (std::vector<std::string>{
                                                " ",
                                                " ",
                                                "Subject:     Fire drill",
                                                "From:        Helen Park",
                                                "Date:        Mon, 2 Mar 2026 07:05:00 +0100",
                                                kRule,
                                                "    1  Staff",
                                                " ",
                                                " ",
                                                "Subject:     Meeting moved",
                                                "From:        Front Desk",
                                                "Attachment:  AGENDA.TXT",
                                                "Attachment:  PLAN.DOC",
                                                "Date:        Wed, 11 Mar 2026 14:20:30 +0100",
                                                " ",
                                                "Subject:     Lunch",
                                                "From:        mary@acme.example",
                                                "Date:        Thu, 12 Mar 2026 12:00:00 +0100",
                                                kRule,
                                                "    2  <Root/Top Level>",
                                                " ",
                                                " ",
                                                "3 new or unread noticeboard messages",
                                            }));
}

TEST_F(MessageInfoEndToEnd, FieldChoice) {
  EXPECT_EQ(run({"-oh", "-iS"}).standardOutput,
            " \n \nSubject:     Fire drill\n \nSubject:     Meeting moved\n"
            " \nSubject:     Lunch\n" +
                kRule +
                "\n    3  <Root/Top Level>\n \n \n"
                "3 new or unread noticeboard messages\n");
  // -iX: no fields, only the blank line of each block.
  EXPECT_EQ(run({"-oh", "-iX"}).standardOutput, " \n \n \n \n" + kRule +
                                                    "\n    3  <Root/Top Level>\n \n \n"
                                                    "3 new or unread noticeboard messages\n");
}

TEST_F(MessageInfoEndToEnd, LabelsInTheLanguageOfTheCountry) {
  const std::string output = run({"-oh", "-iSF"}, "49").standardOutput;
  EXPECT_NE(output.find("\nBetreff:"), std::string::npos) << output;
  EXPECT_EQ(output.find("Subject:"), std::string::npos) << output;
}

TEST_F(MessageInfoEndToEnd, ColumnsInTheCountrysStyle) {
  EXPECT_EQ(run({"-oh", "-g", "-od"}, "49").standardOutput,
            " Helen Park              Fire drill                      02.03.26   07:05  \n"
            " Front Desk              Meeting moved                   11.03.26   14:20  +2\n"
            " mary@acme.example       Lunch                           12.03.26   12:00  \n"
            " \n3 neue oder ungelesene Brettnachrichten\n");
  // The United States: month first and the 12-hour clock.
  EXPECT_EQ(run({"-oh", "-g", "-od", "-ot"}, "1").standardOutput,
            " Helen Park              Fire drill                      03/02/26 07:05 am  \n"
            " Front Desk              Meeting moved                   03/11/26 02:20 pm  +2\n"
            " mary@acme.example       Lunch                           03/12/26 12:00 pm  \n");
  // The subject alone, 66 wide.
  EXPECT_EQ(linesOf(run({"-oh", "-g", "-iS", "-od", "-ot"}).standardOutput)[1],
            " Meeting moved" + std::string(53, ' ') + "+2");
}

TEST_F(MessageInfoEndToEnd, BlockThatDoesNotFitStartsTheNextPage) {
  // Five blocks of four lines fill 21 of the 24 lines of a page with the
  // blank line before them; the sixth would need four more.
  for (int i = 0; i < 4; ++i)
    add("nb/0000002" + std::to_string(i) + ".cnb", "From: x@acme.example\nSubject: Filler " +
                                                       std::to_string(i) +
                                                       "\nDate: Fri, 13 Mar 2026 09:00:00 +0100\n");
  const std::vector<std::string> lines = linesOf(run({"-oh", "-b", "-iSFD"}).standardOutput);
  ASSERT_GE(lines.size(), 30u);
  EXPECT_EQ(lines[20], "Date:        Fri, 13 Mar 2026 09:00:00 +0100");  // the fifth block's end
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 21, lines.begin() + 26),
            (std::vector<std::string>{" ", " ", " ", "Press any key for continue...",
                                      "Subject:     Filler 2"}));
}

TEST_F(MessageInfoEndToEnd, MessageThatCannotBeReadShowsOnlyItsBlankLine) {
  fs::permissions(tmp / "nb/00000002.cnb", fs::perms::none);
  if (std::ifstream(tmp / "nb/00000002.cnb").is_open()) GTEST_SKIP() << "this user reads any file";
  const ProgramResult result = run({"-oh", "-iS", "-od", "-ot"});
  EXPECT_EQ(result.standardOutput,
            " \nSubject:     Fire drill\n \nSubject:     Meeting moved\n \n");
  EXPECT_EQ(result.exitCode, 3);
}

// A subject with an escape sequence, raw and in an encoded word, and a line
// feed in an encoded word: none reaches the terminal.
TEST_F(MessageInfoEndToEnd, ControlCharactersOfASubjectNeverReachTheTerminal) {
  add("nb/00000003.cnb", "Subject: =?UTF-8?Q?a=1B[2J=0Ab?= \x1B]0;title\x07\n");
  const ProgramResult result = run({"-oh", "-iS", "-od", "-ot"});
  EXPECT_EQ(result.standardOutput,
            " \nSubject:     Fire drill\n \nSubject:     Meeting moved\n"
            " \nSubject:     Lunch\n \nSubject:     a?[2J?b ?]0;title?\n");
}

// A message file of 256 GB of zero bytes (sparse: it takes no room) has a
// header without an end; it is read only so far, and the listing goes on.
TEST_F(MessageInfoEndToEnd, HugeFileWithoutAnEndToItsHeaderShowsItsBlankLine) {
  const fs::path huge = tmp / "nb/00000003.cnb";
  { std::ofstream(huge.string()); }
  std::error_code error;
  fs::resize_file(huge, std::uintmax_t{256} << 30, error);
  if (error) GTEST_SKIP() << "no sparse file of 256 GB here: " << error.message();
  setWritten(huge, ++written);
  const ProgramResult result = run({"-oh", "-iS", "-od", "-ot"});
  EXPECT_EQ(
      result.standardOutput,
      " \nSubject:     Fire drill\n \nSubject:     Meeting moved\n \nSubject:     Lunch\n \n");
  EXPECT_EQ(result.exitCode, 4);
}

}  // namespace
}  // namespace tessaryn
