// Option reading as the user meets it: the built program started under a
// link's name, with its option file beside the link.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace tt = tessaryn::testing;

// Starts the built program as a separate process inside a scratch directory. The name passed to
// linkAs decides both the mode and which option file is read, so each test makes its link before
// it starts anything.
class OptionsEndToEnd : public ::testing::Test {
 protected:
  // The program as `name` in the scratch directory: a link, or on Windows
  // a copy named NAME.exe, as the modes are installed there.
  std::string linkAs(const std::string& name) {
#ifdef _WIN32
    std::filesystem::copy_file(tt::buildPath("tessaryn"), dir / (name + ".exe"));
    return dir / (name + ".exe");
#else
    std::filesystem::create_symlink(tt::buildPath("tessaryn"), dir / name);
    return dir / name;
#endif
  }
  tt::ProgramResult start(const std::string& program, std::vector<std::string> arguments,
                          std::map<std::string, std::string> extra = {}) {
    tt::ProgramRun run;
    run.program = program;
    run.arguments = std::move(arguments);
    run.environment.insert(extra.begin(), extra.end());
    run.workingDirectory = dir.path();
    return tt::run(run);
  }
  tt::TempDir dir;
};

TEST_F(OptionsEndToEnd, OptionFileBesideTheLinkThenTheCommandLine) {
  const std::string skelmor = linkAs("Skelmor");
  dir.write("Skelmor.cfg", "-u:fileuser\r\n-z\r\n\r\n  -q  \r\n");
  dir.write("tessaryn.cfg", "-u:wronguser\r\n");

  auto fromFile = start(skelmor, {"-x"});
#ifdef _WIN32
  const std::string beside = dir.path() + "\\Skelmor.cfg";  // as Windows writes the path
#else
  const std::string beside = dir / "Skelmor.cfg";
#endif
  EXPECT_NE(fromFile.standardOutput.find("# Compatibility Skelmor !\n# " + beside +
                                         " open=0\n# server= defUser=FILEUSER Con=0\n"),
            std::string::npos)
      << fromFile.standardOutput;
  EXPECT_EQ(fromFile.standardOutput.find("Illegal option"), std::string::npos);

  auto overridden = start(skelmor, {"-u:cmduser", "-w:"});
  EXPECT_NE(overridden.standardOutput.find("for user CMDUSER\nIllegal option: -w:\n"),
            std::string::npos)
      << overridden.standardOutput;

  auto bareWord = start(skelmor, {"jsmith"});
  EXPECT_NE(bareWord.standardOutput.find("for user JSMITH\n"), std::string::npos)
      << bareWord.standardOutput;
}

TEST_F(OptionsEndToEnd, UserNamesThatWouldLeaveTheMailDirectoryAreRefused) {
  const std::string tessaryn = linkAs("tessaryn");
  struct Case {
    std::vector<std::string> arguments;
    std::string pmuser;
  };
  // The first three names come from -u, with a valid PMUSER beside them, so a refused name must
  // not fall back to the environment. The last case has no -u and takes the bad name from PMUSER
  // itself.
  const Case cases[] = {
      {{"-u:.."}, "john"},
      {{"-u:../john"}, "john"},
      {{"-u:c:john"}, "john"},
      {{}, "..\\john"},
  };
  for (const Case& c : cases) {
    auto result = start(tessaryn, c.arguments, {{"PMUSER", c.pmuser}});
    EXPECT_EQ(result.exitCode, 222) << c.pmuser;
    EXPECT_EQ(result.standardOutput, "Illegal Username\n") << c.pmuser;
  }
}

// --help is the usage screen's text without its pages: every line of -?
// but the prompts and the lines that fill a page, exit code 0 in every mode.
TEST_F(OptionsEndToEnd, LongHelpShowsTheModesUsageTextUnpagedAndLongVersionOneLine) {
  const std::string prompt = "Press any key for continue...";
  // Reduces an output to its text lines so that the paged and unpaged forms can be compared. A
  // prompt is cut from the front of its line and the remainder kept, since text of the next page
  // can follow it on the same line.
  auto textLines = [&](const std::string& output) {
    std::vector<std::string> lines;
    for (std::string line : tt::linesOf(output)) {
      if (line.rfind(prompt, 0) == 0) line.erase(0, prompt.size());
      if (line != " " && !line.empty()) lines.push_back(line);
    }
    return lines;
  };
  for (const char* mode : {"tessaryn", "skelmor", "quelp", "vorlund", "tessary"}) {
    const std::string program = linkAs(mode);
    auto usage = start(program, {"-?"}, {{"PMUSER", "john"}});
    // The options before --help are read first and must not alter its text.
    auto help = start(program, {"-u:ann", "-b", "--help"}, {{"PMUSER", "john"}});
    EXPECT_EQ(help.exitCode, 0) << mode;
    EXPECT_EQ(help.standardOutput.find(prompt), std::string::npos) << mode;
    std::vector<std::string> expected = textLines(usage.standardOutput);
    // On a page of 25 lines -? repeats the usage line at the top of its second page.
    if (std::string(mode) != "vorlund") {
      // expected[1] is the usage line itself, so the search for its repeat starts one entry later.
      // Only that second copy is removed, as --help shows the line once.
      auto second = std::find(expected.begin() + 2, expected.end(), expected[1]);
      ASSERT_NE(second, expected.end()) << mode;
      expected.erase(second);
    }
    EXPECT_EQ(textLines(help.standardOutput), expected) << mode;

    // The first screen asked for wins: reading stops at --version and -? is never reached. The
    // output must be that one line and nothing else.
    auto version = start(program, {"-q", "--version", "-?"}, {{"PMUSER", "john"}});
    EXPECT_EQ(version.exitCode, 0) << mode;
    EXPECT_EQ(version.standardOutput, "tessaryn 2.20\n") << mode;
  }
}

TEST_F(OptionsEndToEnd, LongOptionsCountOnlyAsWholeCommandLineParameters) {
  const std::string tessaryn = linkAs("tessaryn");
  dir.write("tessaryn.cfg", "--help\r\n--version\r\n");
  auto fromFile = start(tessaryn, {}, {{"PMUSER", "john"}, {"NB", dir / "nb"}});
  EXPECT_NE(fromFile.standardOutput.find("for user JOHN\n"), std::string::npos)
      << fromFile.standardOutput;
  EXPECT_NE(fromFile.exitCode, 200);

  auto longer =
      start(tessaryn, {"--helpme", "--version:x"}, {{"PMUSER", "john"}, {"NB", dir / "nb"}});
  EXPECT_NE(longer.standardOutput.find("for user JOHN\nIllegal option: --helpme\n"
                                       "Illegal option: --version:x\n"),
            std::string::npos)
      << longer.standardOutput;
}

}  // namespace
}  // namespace tessaryn
