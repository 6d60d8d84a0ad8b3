// The built program on real files: drives from the environment, names in any
// case, a looping directory link, and a start under a linked name.

#include <filesystem>

#include <gtest/gtest.h>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn::platform {
namespace {

using testing::ProgramRun;
using testing::TempDir;

class PlatformEndToEnd : public ::testing::Test {
 protected:
  PlatformEndToEnd() {
    // Names as a copy from a Windows share leaves them.
    site.write("nb/Nb.Id", "SHORTNAME: Acme\n");
    site.write("nb/0000001a.cnb", "From: a@example.com\nSubject: one\n\nbody\n");
    site.write("nb/Staff/nb.id", "LONGNAME: Staff notices\n");
    site.write("nb/Staff/00000002.Cnb", "From: b@example.com\nSubject: two\n\nbody\n");
    site.makeDir("Pmail/John");
    std::filesystem::create_directory_symlink("..", site / "nb/Staff/Up");
  }

  ProgramRun tessaryn(std::vector<std::string> arguments) const {
    ProgramRun run;
    run.arguments = std::move(arguments);
    run.environment["DOS_DRIVE_C"] = site.path();
    run.environment["NB"] = site / "nb";
    return run;
  }

  TempDir site;
};

TEST_F(PlatformEndToEnd, MarksMessagesReadInTheMailboxOnAMappedDrive) {
  // C:\PMAIL\JOHN is <site>/Pmail/John; the link back up the tree is not walked.
  testing::ProgramResult first = testing::run(tessaryn({"-u:john", "-y"}));
  EXPECT_EQ(first.exitCode, 2) << first.standardOutput << first.standardError;
  EXPECT_TRUE(site.exists("Pmail/John/NB.PM#"));
  EXPECT_EQ(site.read("Pmail/John/NB.PM#").size() % 128, 0u);
  EXPECT_FALSE(site.exists("Pmail/John/nb.###"));

  testing::ProgramResult second = testing::run(tessaryn({"-u:john", "-y"}));
  EXPECT_EQ(second.exitCode, 0) << second.standardOutput << second.standardError;
}

TEST_F(PlatformEndToEnd, KnowsTheNameItWasStartedUnderAlongPath) {
  site.makeDir("bin");
  std::filesystem::create_symlink(testing::buildPath("tessaryn"), site / "bin/skelmor");
  ProgramRun run = tessaryn({"-u:john", "-x"});
  run.program = site / "bin/skelmor";
  run.argv0 = "skelmor";
  run.environment["PATH"] = site / "bin";
  testing::ProgramResult result = testing::run(run);
  EXPECT_NE(result.standardOutput.find("# Compatibility Skelmor !"), std::string::npos)
      << result.standardOutput;
  EXPECT_NE(result.standardOutput.find("# " + site / "bin/skelmor.cfg open=2"), std::string::npos)
      << result.standardOutput;
}

TEST_F(PlatformEndToEnd, AStartUnderANamePathDoesNotKnowStaysBesideItsOwnFile) {
  // A launcher may pass any argv[0]. The files beside the program are still
  // the program's: a pmsystem.ini where the user stands names no query program.
  site.write("pmsystem.ini", "Query program for user name = " + (site / "query.sh") + "\r\n");
  site.write("query.sh", "#!/bin/sh\n: > \"${0%/*}/ran\"\n");  // no PATH needed
  std::filesystem::permissions(site / "query.sh", std::filesystem::perms::owner_all);
  ProgramRun run = tessaryn({"-u:john", "-x"});
  run.argv0 = "skelmor";
  run.environment["PATH"] = site / "nowhere";
  run.workingDirectory = site.path();
  testing::ProgramResult result = testing::run(run);
  EXPECT_FALSE(site.exists("ran"));
  EXPECT_NE(result.standardOutput.find("# Compatibility Skelmor !"), std::string::npos)
      << result.standardOutput;
  std::string programDirectory =
      std::filesystem::canonical(testing::buildPath("tessaryn")).parent_path().string();
  EXPECT_NE(result.standardOutput.find("# " + programDirectory + "/skelmor.cfg open="),
            std::string::npos)
      << result.standardOutput;
}

}  // namespace
}  // namespace tessaryn::platform
