// Where the program looks for the files beside it, as the user meets it:
// the built program linked into a deep directory.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace tt = tessaryn::testing;

TEST(ProgramLocationEndToEnd, ALongDirectoryStillHoldsTheOptionFileAndTheDefaultRoot) {
  tt::TempDir dir;
  // Longer than any DOS path: the whole directory must be used.
  const std::string relative = std::string(40, 'a') + "/" + std::string(40, 'b');
  dir.makeDir(relative);
  const std::string home = dir / relative;
  ASSERT_GT(home.size(), 80u);
  std::filesystem::create_symlink(tt::buildPath("tessaryn"), home + "/tessaryn");
  dir.write(relative + "/tessaryn.cfg", "-u:fileuser\r\n");

  tt::ProgramRun run;
  run.program = home + "/tessaryn";
  run.arguments = {"-x"};
  run.workingDirectory = dir.path();
  tt::ProgramResult result = tt::run(run);
  for (const std::string& line :
       {"# " + home + "/tessaryn.cfg open=0\n", std::string("for user FILEUSER\n"),
        "# RootDir=" + home + "/NB\n"})
    EXPECT_NE(result.standardOutput.find(line), std::string::npos) << line << result.standardOutput;
}

}  // namespace
}  // namespace tessaryn
