// The program on a real terminal: a tmux pane of 80 x 25 characters, read
// back with capture-pane and driven with send-keys (testsupport/tmux_pane.h).

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"
#include "testsupport/tmux_pane.h"

namespace tessaryn {
namespace {

namespace tt = tessaryn::testing;
using namespace std::chrono_literals;

constexpr std::string_view kPrompt = "Press any key for continue...";
constexpr std::string_view kTitle = "Pegasus Mail new message information - 2.20  1995-2026 ";

using tt::findTool;
using tt::TmuxPane;

class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    tmux = findTool("tmux");
    if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  }
  std::string tmux;
  const std::string program = tt::buildPath("tessaryn");
};

TEST_F(Terminal, UsageScreenClearsPagesAtTheBottomRowAndContinuesOnAKey) {
  // Lines already on the screen must be gone once the usage screen starts.
  TmuxPane pane(tmux, "seq 1 40; " + program + " -?");
  ASSERT_TRUE(pane.waitForText(kPrompt)) << pane.dump();
  auto rows = pane.lastScreen();
  EXPECT_EQ(TmuxPane::rowOf(rows, kPrompt), 24) << pane.dump();
  EXPECT_EQ(rows[0], "") << pane.dump();
  EXPECT_EQ(rows[1].rfind(kTitle, 0), 0u) << pane.dump();
  EXPECT_EQ(rows[3].rfind("Usage:    Tessaryn [options]", 0), 0u) << pane.dump();
  EXPECT_EQ(TmuxPane::rowOf(rows, "40"), -1) << pane.dump();

  pane.sendKey("x");
  ASSERT_TRUE(pane.waitFor([](const auto& screen) {
    return screen[24] == kPrompt &&
           TmuxPane::rowOf(screen, "Options for Tessaryn and Skelmor") >= 0;
  })) << pane.dump();
  pane.sendKey("Space");
  ASSERT_TRUE(pane.waitForText("[exit 200]")) << pane.dump();
  EXPECT_GE(TmuxPane::rowOf(pane.lastScreen(), "Options for Quelp mode only:"), 0) << pane.dump();
}

// --help into a pipe, started from a terminal, under each of the program's
// names: the reader has the text at once and the run ends with 0, with no
// page prompt or key wait (which the usage screen of -? holds a minute a
// page) and nothing on the screen cleared.
TEST_F(Terminal, LongHelpIntoAPipeNeitherWaitsNorClears) {
  tt::TempDir dir;
  const char* const modes[] = {"tessaryn", "skelmor", "quelp", "vorlund", "tessary"};
  std::string command = "seq 1 3";
  for (const std::string mode : modes) {
    std::filesystem::create_symlink(program, dir / mode);
    command += "; { " + (dir / mode) + " --help; echo \"[" + mode + " $?]\" >&2; } | head -2";
  }
  TmuxPane pane(tmux, command);
  ASSERT_TRUE(pane.waitForText("[exit 0]")) << pane.dump();
  const auto& rows = pane.lastScreen();
  EXPECT_EQ(rows[0], "1") << pane.dump();
  for (const std::string mode : modes)
    EXPECT_GE(TmuxPane::rowOf(rows, "[" + mode + " 0]"), 0) << mode << "\n" << pane.dump();
  EXPECT_EQ(TmuxPane::rowOf(rows, kPrompt), -1) << pane.dump();
  EXPECT_GE(TmuxPane::rowOf(rows, kTitle), 0) << pane.dump();
}

TEST_F(Terminal, PageWaitEndsWithoutAKey) {
  std::string faketime = findTool("faketime");
  if (faketime.empty()) GTEST_SKIP() << "faketime is not installed";
  // The clock runs fifty times as fast, so each 60-second wait passes quickly.
  TmuxPane pane(tmux, faketime + " -f '+0 x50' " + program + " -?");
  ASSERT_TRUE(pane.waitForText("[exit 200]", 50s)) << pane.dump();
  EXPECT_GE(TmuxPane::rowOf(pane.lastScreen(), "Options for Quelp mode only:"), 0) << pane.dump();
}

TEST_F(Terminal, TerminationDuringAKeyWaitLeavesTheTerminalAsItWas) {
  tt::TempDir scratch;
  const std::string pid = scratch / "pid";
  // The pane notes the terminal's settings before and after the program,
  // which is killed while it waits at the first page prompt.
  TmuxPane pane(tmux, "stty -g > " + scratch / "before" + "; sh -c 'echo $$ > " + pid + "; exec " +
                          program + " -?'; stty -g > " + scratch / "after" + "; cmp -s " +
                          scratch / "before" + " " + scratch / "after" +
                          " && echo SETTINGS-KEPT || echo SETTINGS-CHANGED");
  ASSERT_TRUE(pane.waitForText(kPrompt)) << pane.dump();
  tt::ProgramRun kill;
  kill.program = "/bin/sh";
  kill.arguments = {"-c", "kill -TERM $(cat " + pid + ")"};
  EXPECT_EQ(tt::run(kill).exitCode, 0);
  ASSERT_TRUE(pane.waitForText("SETTINGS-")) << pane.dump();
  EXPECT_GE(TmuxPane::rowOf(pane.lastScreen(), "SETTINGS-KEPT"), 0) << pane.dump();
}

TEST_F(Terminal, NewMailListingClearsTheScreenAndWaitsForAKeyWithA) {
  tt::TempDir site;
  site.write("pmail/john/nb.off", "<ROOT>\r\n");  // the mailbox only
  site.write("pmail/john/00000001.CNM",
             "From: Front Desk <desk>\r\nSubject: Meeting moved\r\n\r\n");
  // On a UTF-8 terminal, so the separator's line characters show.
  TmuxPane pane(tmux, "seq 1 40; env -u DOS_CONSOLE LANG=C.UTF-8 DOS_DRIVE_C=" + site.path() +
                          " PMUSER=john " + tt::buildPath("quelp") + " -a");
  ASSERT_TRUE(pane.waitForText("1 new or unread mail messages in your mailbox")) << pane.dump();
  const std::vector<std::string> expected = {
      "",
      "",  // the title, compared below
      "for user JOHN",
      "",
      "",
      "",
      "Subject:     Meeting moved",
      "From:        Front Desk",
      "",  // the separator, compared below
      "1 new or unread mail messages in your mailbox",
  };
  auto rows = pane.lastScreen();
  for (std::size_t row = 0; row < expected.size(); ++row) {
    if (row == 1 || row == 8) continue;
    EXPECT_EQ(rows[row], expected[row]) << "row " << row << "\n" << pane.dump();
  }
  EXPECT_EQ(rows[1].rfind(kTitle, 0), 0u) << pane.dump();
  std::string rule;
  for (int i = 0; i < 76; ++i) rule += "\u2500";
  EXPECT_EQ(rows[8], rule) << pane.dump();
  EXPECT_EQ(TmuxPane::rowOf(rows, "40"), -1) << pane.dump();  // the screen was cleared
  // -a: the listing stays until a key is pressed.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(TmuxPane::rowOf(pane.screen(), "[exit"), -1) << pane.dump();
  pane.sendKey("x");
  ASSERT_TRUE(pane.waitForText("[exit 1]")) << pane.dump();
}

TEST_F(Terminal, InformationBlockThatDoesNotFitWaitsForTheNextPage) {
  tt::TempDir site;
  site.write("nb/nb.id", "");
  // Seven blocks of a blank line and three fields: six fill the 24 lines of
  // a page, the seventh comes after the prompt on the 25th row, without its
  // blank line.
  for (int i = 1; i <= 7; ++i)
    site.write("nb/0000000" + std::to_string(i) + ".cnb",
               "From: desk\r\nSubject: Notice " + std::to_string(i) +
                   "\r\nDate: Fri, 13 Mar 2026 09:00:00 +0100\r\n\r\n");
  TmuxPane pane(tmux, "env -u DOS_CONSOLE LANG=C.UTF-8 DOS_DRIVE_C=" + site.path() + " NB=" +
                          site / "nb" + " PMUSER=john " + program + " -oh -od -ot -b -iSFD");
  ASSERT_TRUE(pane.waitForText(kPrompt)) << pane.dump();
  auto rows = pane.lastScreen();
  EXPECT_EQ(rows[24], kPrompt) << pane.dump();
  EXPECT_EQ(rows[20], "") << pane.dump();
  EXPECT_EQ(rows[21], "Subject:     Notice 6") << pane.dump();
  EXPECT_EQ(rows[23].rfind("Date:", 0), 0u) << pane.dump();
  EXPECT_EQ(TmuxPane::rowOf(rows, "Notice 7"), -1) << pane.dump();
  pane.sendKey("x");
  ASSERT_TRUE(pane.waitForText("[exit 7]")) << pane.dump();
  rows = pane.lastScreen();
  const int seventh = TmuxPane::rowOf(rows, "Subject:     Notice 7");
  ASSERT_GE(seventh, 1) << pane.dump();
  EXPECT_EQ(rows[seventh - 1], kPrompt) << pane.dump();
}

}  // namespace
}  // namespace tessaryn
