// The program output as a script meets it: a long listing into a pipe, with
// the page prompts of -b, which have no terminal to go to, on the same
// standard output.

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace tt = tessaryn::testing;

// Longer than one block of output, so part of it is written while the run
// goes on: the prompts still stand between whole pages, every line arrives in
// its order, and nothing is lost at the end.
TEST(ProgramOutputIntoAPipe, KeepsThePagePromptsInPlaceAndLosesNothing) {
  tt::TempDir dir;
  dir.write("nb/Nb.Id", "SHORTNAME: Acme\r\n");
  constexpr int kBoards = 3500;
  for (int i = 0; i < kBoards; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "B%04d", i);
    dir.write(std::string("nb/") + name + "/nb.id", std::string("SHORTNAME: ") + name + "\r\n");
    dir.write(std::string("nb/") + name + "/00000001.CNB", "Subject: x\r\n\r\nbody\r\n");
  }
  tt::ProgramRun run;
  // In a session of its own (on Windows: without a console) the program has
  // no terminal: the prompts go to the standard output, and the wait for a
  // key ends at once.
#ifdef _WIN32
  run.arguments = {"-l:1", "-v", "-b"};
#else
  run.program = "/usr/bin/setsid";
  run.arguments = {"-w", tt::buildPath("tessaryn"), "-l:1", "-v", "-b"};
#endif
  run.environment["PMUSER"] = "ann";
  run.environment["NB"] = dir / "nb";
  run.workingDirectory = dir.path();
  tt::ProgramResult result = tt::run(run);

  EXPECT_GT(result.standardOutput.size(), 64u * 1024u);
  std::istringstream lines(result.standardOutput);
  std::string line, last;
  std::vector<int> pageLengths;
  int sincePrompt = 0, board = 0;
  while (std::getline(lines, line)) {
    if (!line.empty() && line != " ") last = line;
    if (line == "Press any key for continue...") {
      pageLengths.push_back(sincePrompt);
      sincePrompt = 0;
      continue;
    }
    ++sincePrompt;
    if (line.rfind("    1/1     Acme.B", 0) != 0) continue;
    char expected[8];
    std::snprintf(expected, sizeof expected, "B%04d", board++);
    ASSERT_EQ(line.substr(17), expected);
  }
  EXPECT_EQ(board, kBoards);
  ASSERT_GT(pageLengths.size(), 100u);
  for (int length : pageLengths) ASSERT_EQ(length, pageLengths.front());
  EXPECT_NE(last.find("total noticeboard messages"), std::string::npos) << last;
}

}  // namespace
}  // namespace tessaryn
