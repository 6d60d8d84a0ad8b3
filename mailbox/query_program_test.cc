/*
 * Drives runQueryProgram through the fixture's scripted launcher and checks the answer, the
 * recorded starts and the trace lines. No real program runs: the launcher puts answerBytes into
 * the buffer, or returns the error a test sets. Release, run and reclaim write to one event list,
 * so their order can be compared.
 */
#include "mailbox/query_program.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mailbox/testing/mailbox_fixture.h"

namespace tessaryn {
namespace {

using Lines = std::vector<std::string>;

TEST(QueryProgramTest, WithoutAProgramTheFallbackComesBackAndNothingRuns) {
  testing::MailboxFixture f;
  EXPECT_EQ(runQueryProgram(f.queries(), " \t ", "-u", "H:\\STATIC"), "H:\\STATIC");
  EXPECT_TRUE(f.launcher.starts.empty());
  EXPECT_TRUE(f.lines().empty());
}

TEST(QueryProgramTest, RunsTheProgramWithoutBlanksAndReturnsItsAnswer) {
  testing::MailboxFixture f;
  std::vector<std::string> events;
  f.console.events = &events;
  f.launcher.events = &events;
  f.launcher.bufferAddress = -2147418112;  // segment 8000h: shown negative
  // The length 17 covers 12 characters of path, the NUL and the 4 of junk; without it the string
  // would end at the NUL and nothing would show that the rest is dropped.
  f.launcher.answerBytes = std::string("H:\\MAIL\\JOHN\0junk", 17);
  EXPECT_EQ(runQueryProgram(f.queries(), "C:\\PM MAIL\\QUERY.EXE", "-n JOHN", "ignored"),
            "H:\\MAIL\\JOHN");
  ASSERT_EQ(f.launcher.starts.size(), 1u);
  EXPECT_EQ(f.launcher.starts[0].program, "C:\\PMMAIL\\QUERY.EXE");
  EXPECT_EQ(f.launcher.starts[0].commandTail, "-n JOHN -2147418112 255");
  EXPECT_EQ(events, (Lines{"release", "run", "reclaim"}));
  EXPECT_EQ(f.lines(), Lines{"# C:\\PMMAIL\\QUERY.EXE->H:\\MAIL\\JOHN"});
}

TEST(QueryProgramTest, AnAnswerWithoutNulIsItsFirst255Bytes) {
  testing::MailboxFixture f;
  f.launcher.answerBytes = std::string(300, 'a');
  EXPECT_EQ(runQueryProgram(f.queries(), "C:\\Q.EXE", "-u", ""), std::string(255, 'a'));
}

TEST(QueryProgramTest, AProgramThatCannotStartIsReportedAndAnswersNothing) {
  struct Case {
    dos::DosError startError, bufferError;
    const char* errorLine;
  } cases[] = {
      {dos::kFileNotFound, dos::kSuccess, "+++ internal error: DOSERROR=2: C:\\Q.EXE"},
      {dos::kBadFormat, dos::kSuccess, "+++ internal error: DOSERROR=11: C:\\Q.EXE"},
      {dos::kSuccess, dos::kNotEnoughMemory, "+++ internal error: DOSERROR=8: C:\\Q.EXE"},
  };
  // A fresh fixture per case keeps the lines of one failure out of the next comparison.
  for (const Case& c : cases) {
    testing::MailboxFixture f;
    f.launcher.startError = c.startError;
    f.launcher.bufferError = c.bufferError;
    // The fallback stands in for a missing program only, so a failed start does not return it.
    EXPECT_EQ(runQueryProgram(f.queries(), "C:\\Q.EXE", "-u", "H:\\STATIC"), "");
    EXPECT_EQ(f.lines(), (Lines{c.errorLine, "# C:\\Q.EXE->"}));
  }
}

}  // namespace
}  // namespace tessaryn
