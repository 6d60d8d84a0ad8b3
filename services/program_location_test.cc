/*
 * Splits program paths into directory, base name and configuration directory, then looks files up
 * through the result. The splitting tests need only strings. The lookup tests fill a
 * MemoryFileSystem and hand it to fileBesideProgram with a location made by locateProgram. No test
 * passes a system configuration directory, so a program outside a bin directory is expected to
 * have none.
 */
#include "services/program_location.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/testing/memory_file_system.h"

namespace tessaryn {
namespace {

TEST(LocateProgram, SplitsDirectoryAndBaseName) {
  // In the last case the dot in the directory must not end the name early, and nothing from the
  // first dot of the name on remains: ABCDEFG.H.EXE gives ABCDEFG.
  struct Case {
    std::string path, directory, baseName;
  } cases[] = {
      {"C:\\PM\\TESSARYN.EXE", "C:\\PM\\", "TESSARYN"},
      {"C:\\PM\\TESSARYNX.EXE", "C:\\PM\\", "TESSARYN"},  // nine letters: the first eight
      {"TESSARYN.EXE", "", "TESSARYN"},                   // no directory
      {"A:SKELMOR.EXE", "A:", "SKELMOR"},
      {"/usr/local/bin/quelp", "/usr/local/bin/", "quelp"},  // case as started
      {"C:\\PM\\VORLUND", "C:\\PM\\", "VORLUND"},
      {"C:\\PM\\", "C:\\PM\\", ""},
      {"C:\\P.M\\ABCDEFG.H.EXE", "C:\\P.M\\", "ABCDEFG"},
  };
  for (const auto& c : cases) {
    ProgramLocation location = locateProgram(c.path);
    EXPECT_EQ(location.programDirectory, c.directory) << c.path;
    EXPECT_EQ(location.baseName, c.baseName) << c.path;
  }
}

TEST(LocateProgram, KeepsALongDirectoryWhole) {
  // 82 characters, 80 letters and two slashes; the cut to eight holds for the base name alone.
  std::string directory = "/" + std::string(80, 'd') + "/";
  EXPECT_EQ(locateProgram(directory + "tessaryn").programDirectory, directory);
}

TEST(LocateProgram, AnInstalledProgramHasTheConfigurationDirectoryOfItsPrefix) {
  // Only a whole directory name counts: "cabinet" holds the letters "bin" and still gives nothing.
  struct Case {
    std::string path, configDirectory;
  } cases[] = {
      {"/usr/bin/skelmor", "/etc/tessaryn/"},
      {"/bin/skelmor", "/etc/tessaryn/"},
      {"/usr/local/bin/tessaryn", "/usr/local/etc/tessaryn/"},
      {"/home/ann/.local/bin/quelp", "/home/ann/.local/etc/tessaryn/"},
      {"/home/ann/src/build/tessaryn", ""},  // not installed: no fallback
      {"/opt/cabinet/tessaryn", ""},
      {"C:\\PM\\BIN\\TESSARYN.EXE", ""},
      {"tessaryn", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(locateProgram(c.path).configDirectory, c.configDirectory) << c.path;
}

TEST(FileBesideProgram, PrefersTheProgramDirectoryThenTheConfigurationDirectory) {
  struct Case {
    const char* label;
    bool beside, configured;
    std::string expected;
  } cases[] = {
      {"only beside", true, false, "/usr/bin/pmsystem.ini"},
      {"in both", true, true, "/usr/bin/pmsystem.ini"},
      {"only configured", false, true, "/etc/tessaryn/pmsystem.ini"},
      {"nowhere: the path beside, for its error", false, false, "/usr/bin/pmsystem.ini"},
  };
  for (const auto& c : cases) {
    // Made anew for each case, so a file added for one cannot satisfy the next.
    testing::MemoryFileSystem files;
    files.addDirectory("/usr/bin");
    files.addDirectory("/etc/tessaryn");
    if (c.beside) files.addFile("/usr/bin/pmsystem.ini", "");
    if (c.configured) files.addFile("/etc/tessaryn/pmsystem.ini", "");
    EXPECT_EQ(fileBesideProgram(locateProgram("/usr/bin/tessaryn"), files, "pmsystem.ini"),
              c.expected)
        << c.label;
  }
}

TEST(FileBesideProgram, FindsADirectoryAndIgnoresLetterCase) {
  testing::MemoryFileSystem files;
  files.addDirectory("/usr/bin");
  files.addDirectory("/etc/tessaryn/NB/Staff");
  files.addFile("/etc/tessaryn/SKELMOR.CFG", "");
  ProgramLocation location = locateProgram("/usr/bin/skelmor");
  // NB was added only as the parent of Staff, and must be found all the same.
  EXPECT_EQ(fileBesideProgram(location, files, "NB"), "/etc/tessaryn/NB");
  // The path ends in the name as asked for, not in the SKELMOR.CFG that is stored.
  EXPECT_EQ(fileBesideProgram(location, files, "skelmor.cfg"), "/etc/tessaryn/skelmor.cfg");
}

TEST(FileBesideProgram, AProgramOutsideABinDirectoryLooksOnlyBesideItself) {
  testing::MemoryFileSystem files;
  files.addFile("/etc/tessaryn/pmsystem.ini", "");
  // The file exists under /etc/tessaryn, yet the answer is the path beside the program, where
  // nothing lies.
  EXPECT_EQ(fileBesideProgram(locateProgram("/home/ann/build/tessaryn"), files, "pmsystem.ini"),
            "/home/ann/build/pmsystem.ini");
}

}  // namespace
}  // namespace tessaryn
