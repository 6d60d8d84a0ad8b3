#include "services/program_location.h"

#include <string>

#include <gtest/gtest.h>

namespace tessaryn {
namespace {

TEST(LocateProgram, SplitsDirectoryAndBaseName) {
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
  std::string directory = "/" + std::string(80, 'd') + "/";
  EXPECT_EQ(locateProgram(directory + "tessaryn").programDirectory, directory);
}

}  // namespace
}  // namespace tessaryn
