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

TEST(ProgramLocationEndToEnd, AnInstalledProgramFallsBackToItsPrefixsConfigurationDirectory) {
  tt::TempDir dir;
  dir.makeDir("bin");
  dir.makeDir("etc/tessaryn/NB");
  std::filesystem::create_symlink(tt::buildPath("tessaryn"), dir / "bin/skelmor");
  dir.write("etc/tessaryn/skelmor.cfg", "-u:etcuser\r\n");
  dir.write("etc/tessaryn/pmsystem.ini", "\r\n");

  tt::ProgramRun run;
  run.program = dir / "bin/skelmor";
  run.arguments = {"-x"};
  run.workingDirectory = dir.path();
  tt::ProgramResult fromEtc = tt::run(run);
  for (const std::string& line :
       {"# " + dir / "etc/tessaryn/pmsystem.ini 0\n",
        "# " + dir / "etc/tessaryn/skelmor.cfg open=0\n", std::string("for user ETCUSER\n"),
        "# RootDir=" + dir / "etc/tessaryn/NB\n"})
    EXPECT_NE(fromEtc.standardOutput.find(line), std::string::npos)
        << line << fromEtc.standardOutput;

  // A file beside the program wins; one missing everywhere is looked for beside it.
  dir.write("bin/skelmor.cfg", "-u:binuser\r\n");
  tt::ProgramResult beside = tt::run(run);
  for (const std::string& line :
       {"# " + dir / "bin/skelmor.cfg open=0\n", std::string("for user BINUSER\n"),
        "# " + dir / "bin/pmail.cfg ioresult=2\n"})
    EXPECT_NE(beside.standardOutput.find(line), std::string::npos) << line << beside.standardOutput;
}

#ifdef _WIN32
// On Windows a program outside any bin directory (an unpacked zip, Program
// Files) falls back to %ProgramData%\tessaryn for a file missing beside it.
TEST(ProgramLocationEndToEnd, WindowsFallsBackToProgramData) {
  tt::TempDir data;
  data.write("tessaryn/skelmor.cfg", "-u:datauser\r\n");
  tt::ProgramRun run;
  run.program = tt::buildPath("skelmor");
  run.arguments = {"-x"};
  run.environment["ProgramData"] = data.path();
  const std::string output = tt::run(run).standardOutput;
  EXPECT_NE(output.find("tessaryn\\skelmor.cfg open=0\n"), std::string::npos) << output;
  EXPECT_NE(output.find("for user DATAUSER\n"), std::string::npos) << output;
}

// A drive that DOS_DRIVE_X maps stands for its directory in the site's paths,
// never for the program's own folder or %ProgramData%: the program in a
// folder of drive Z:, with Z: mapped elsewhere, still finds its option file
// beside it and pmsystem.ini in %ProgramData%\tessaryn.
TEST(ProgramLocationEndToEnd, WindowsDriveMappingMovesNeitherTheProgramsFolderNorProgramData) {
  tt::TempDir dir;
  dir.makeDir("program");
  dir.makeDir("elsewhere");
  std::filesystem::copy_file(tt::buildPath("tessaryn"), dir / "program/skelmor.exe");
  dir.write("program/skelmor.cfg", "-u:besideuser\r\n");
  dir.write("data/tessaryn/pmsystem.ini", "\r\n");
  const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(dir.path()[0])));
  ASSERT_EQ(dir.path()[1], ':') << dir.path();

  tt::ProgramRun run;
  run.program = dir / "program/skelmor.exe";
  run.arguments = {"-x"};
  run.environment["ProgramData"] = dir / "data";
  run.environment[std::string("DOS_DRIVE_") + drive] = dir / "elsewhere";
  const std::string output = tt::run(run).standardOutput;
  EXPECT_NE(output.find("program\\skelmor.cfg open=0\n"), std::string::npos) << output;
  EXPECT_NE(output.find("for user BESIDEUSER\n"), std::string::npos) << output;
  EXPECT_NE(output.find("tessaryn\\pmsystem.ini 0\n"), std::string::npos) << output;
}
#endif

}  // namespace
}  // namespace tessaryn
