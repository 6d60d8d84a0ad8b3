// site.env as a site meets it: the built program, with the file beside it or
// in its configuration directory, finds the site that the file names when
// the environment names none of it, whatever login started it.

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace tt = tessaryn::testing;

// The built program as `directory`/tessaryn: a link on Linux, a copy on
// Windows (which finds its files beside the copy).
std::string placeProgram(const std::string& directory) {
  std::filesystem::create_directories(directory);
#ifdef _WIN32
  std::string program = directory + "/tessaryn.exe";
  std::filesystem::copy_file(tt::buildPath("tessaryn"), program);
#else
  std::string program = directory + "/tessaryn";
  std::filesystem::create_symlink(tt::buildPath("tessaryn"), program);
#endif
  return program;
}

// The sample site (drive C:, NB=C:\NB) as the environment names it.
tt::ProgramRun sampleSiteRun(const std::string& program) {
  tt::ProgramRun run;
  run.program = program;
  run.arguments = {"-l:1", "-m", "-q"};
  run.environment["PMUSER"] = "john";
  return run;
}

TEST(SiteEnvironmentEndToEnd, TheFileGivesWhatTheEnvironmentLeavesUnset) {
  const std::string site = tt::sourcePath("examples/site");
  struct Case {
    const char* label;
    std::string siteFile;                                   // beside the program
    std::map<std::string, std::string> environment;         // of the run with the file
    std::map<std::string, std::string> namedInEnvironment;  // the same site, without it
  } cases[] = {
      {"the drive and the root, a backslash as it stands",
       "# the site\nDOS_DRIVE_C=" + site + "\nNB=C:\\NB\n",
       {},
       {{"DOS_DRIVE_C", site}, {"NB", "C:\\NB"}}},
      {"the country and code page the platform starts with",
       "DOS_DRIVE_C=" + site + "\r\nNB=C:\\NB\r\nDOS_COUNTRY=49\r\nDOS_CODEPAGE=850\r\n",
       {},
       {{"DOS_DRIVE_C", site}, {"NB", "C:\\NB"}, {"DOS_COUNTRY", "49"}, {"DOS_CODEPAGE", "850"}}},
      {"the environment wins",
       "DOS_DRIVE_C=" + site + "/nb\nNB=C:\\NOWHERE\nDOS_COUNTRY=49\n",
       {{"DOS_DRIVE_C", site}, {"NB", "C:\\NB"}, {"DOS_COUNTRY", "1"}},
       {{"DOS_DRIVE_C", site}, {"NB", "C:\\NB"}, {"DOS_COUNTRY", "1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    tt::TempDir dir;
    tt::ProgramRun withFile = sampleSiteRun(placeProgram(dir / "bin"));
    dir.write("bin/site.env", c.siteFile);
    for (const auto& [name, value] : c.environment) withFile.environment[name] = value;
    tt::ProgramRun named = sampleSiteRun(tt::buildPath("tessaryn"));
    for (const auto& [name, value] : c.namedInEnvironment) named.environment[name] = value;
    const tt::ProgramResult expected = tt::run(named);
    ASSERT_NE(expected.standardOutput.find("Acme.Sales"), std::string::npos)
        << expected.standardOutput;
    const tt::ProgramResult result = tt::run(withFile);
    EXPECT_EQ(result.standardOutput, expected.standardOutput);
    EXPECT_EQ(result.standardError, expected.standardError);
    EXPECT_EQ(result.exitCode, expected.exitCode);
  }
}

TEST(SiteEnvironmentEndToEnd, BesideTheProgramFirstThenTheConfigurationDirectory) {
  const std::string site = tt::sourcePath("examples/site");
  tt::TempDir dir;
  tt::ProgramRun run = sampleSiteRun(placeProgram(dir / "bin"));
  run.arguments = {"-x", "-q"};
#ifdef _WIN32
  run.environment["ProgramData"] = dir.path();
  const std::string configured = "tessaryn/site.env";
#else
  const std::string configured = "etc/tessaryn/site.env";
#endif
  dir.write(configured, "DOS_DRIVE_C=" + site + "\nNB=C:\\NB\\STAFF\n");
  EXPECT_NE(tt::run(run).standardOutput.find("# NB=C:\\NB\\STAFF\n"), std::string::npos);
  dir.write("bin/site.env", "NB=C:\\NB\n");
  // The file beside the program is the one read: the other gives nothing.
  const std::string output = tt::run(run).standardOutput;
  EXPECT_NE(output.find("# NB=C:\\NB\n"), std::string::npos) << output;
}

TEST(SiteEnvironmentEndToEnd, AFileThatCannotBeReadIsNamedOnTheStandardError) {
  tt::TempDir dir;
  tt::ProgramRun run = sampleSiteRun(placeProgram(dir / "bin"));
  dir.makeDir("bin/site.env");
  const tt::ProgramResult result = tt::run(run);
  std::string expected = "tessaryn: cannot read the site file " + dir / "bin/site.env: ";
#ifdef _WIN32
  std::replace(expected.begin() + expected.find(dir.path()) + dir.path().size(), expected.end(),
               '/', '\\');
#endif
  EXPECT_EQ(result.standardError.substr(0, expected.size()), expected) << result.standardError;
}

}  // namespace
}  // namespace tessaryn
