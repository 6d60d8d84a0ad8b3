// The built program on Windows with query programs that are batch files, run
// for real through cmd.exe: each answers with the first line it writes on its
// standard output, and gets its arguments as a Linux query program does, the
// user's name whole as one of them.

#ifdef _WIN32

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace fs = std::filesystem;
namespace tt = tessaryn::testing;

// Drive C: is the scratch directory, and the program a copy there, beside
// the site's pmsystem.ini.
class BatchQueryPrograms : public ::testing::Test {
 protected:
  BatchQueryPrograms() { fs::copy_file(tt::buildPath("tessaryn"), site / "tessaryn.exe"); }
  // The trace's lines of a run with the arguments.
  std::vector<std::string> traceOf(std::vector<std::string> arguments,
                                   const std::map<std::string, std::string>& extra = {}) {
    tt::ProgramRun run;
    run.program = site / "tessaryn.exe";
    run.arguments = std::move(arguments);
    run.arguments.insert(run.arguments.begin(), "-x");
    run.environment["DOS_DRIVE_C"] = site.path();
    run.environment.insert(extra.begin(), extra.end());
    run.workingDirectory = site.path();
    return tt::linesOf(tt::run(run).standardOutput);
  }
  static bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  tt::TempDir site;
};

TEST_F(BatchQueryPrograms, TheFirstLineOnStandardOutputIsTheAnswer) {
  struct Case {
    std::string name, script, answer;
  } cases[] = {
      {"one line", "@echo off\r\necho john\r\n", "john"},
      {"the first of two", "@echo off\r\necho john\r\necho alice\r\n", "john"},
      {"nothing written", "@echo off\r\nrem no answer\r\n", ""},
      {"an empty line", "@echo off\r\necho.\r\necho alice\r\n", ""},
      {"shown on the console only", "@echo off\r\necho hello> con\r\n", ""},
  };
  site.write("pmsystem.ini", "Query program for user name = C:\\ask.cmd\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    site.write("ask.cmd", c.script);
    const auto trace = traceOf({});
    EXPECT_TRUE(has(trace, "# C:\\ask.cmd->" + c.answer));
  }
}

// %3 is the buffer's number and %4 the size whatever blanks or characters of
// cmd.exe's own the name holds; none of them runs a command.
TEST_F(BatchQueryPrograms, TheUsersNameIsOneArgumentAndNeverACommand) {
  site.write("pmsystem.ini", "Query program for new mail directory = C:\\args.cmd\r\n");
  site.write("args.cmd", "@echo off\r\necho \"%~1\" \"%~2\" %~4\r\n");
  for (const std::string user : {"john", "john smith", "j & echo pwned>pwned", "j|(x)^<y>"}) {
    SCOPED_TRACE(user);
    std::string upper = user;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto trace = traceOf({"-u:" + user});
    EXPECT_TRUE(has(trace, "# C:\\args.cmd->\"-n\" \"" + upper + "\" 255"));
  }
  EXPECT_FALSE(site.exists("pwned"));
}

TEST_F(BatchQueryPrograms, TheWindowsExamplesAnswer) {
  for (const char* name : {"query-user.cmd", "query-inbox.cmd"})
    fs::copy_file(tt::sourcePath(std::string("examples/windows/") + name), site / name);
  site.write("inboxes.txt", "ALICE=C:\\alice\r\nJohn Smith=C:\\mail\\new\\jsmith\r\n");
  site.write("pmsystem.ini",
             "Query program for user name = C:\\query-user.cmd\r\n"
             "Query program for new mail directory = C:\\query-inbox.cmd\r\n");
  const auto trace = traceOf({}, {{"USERNAME", "john smith"}});
  EXPECT_TRUE(has(trace, "# C:\\query-user.cmd->john smith"));
  EXPECT_TRUE(has(trace, "# C:\\query-inbox.cmd->C:\\mail\\new\\jsmith"));
  EXPECT_TRUE(has(trace, "# C:\\MAIL\\NEW\\JSMITH\\pmail.ini IOresult=3"));

  // A user the table does not have: no answer, the usual place.
  const auto other = traceOf({}, {{"USERNAME", "bob"}});
  EXPECT_TRUE(has(other, "# C:\\query-inbox.cmd->"));
}

}  // namespace
}  // namespace tessaryn

#endif  // _WIN32
