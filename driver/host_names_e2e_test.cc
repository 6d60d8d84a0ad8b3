// Names across the Linux boundary, as a user meets them: a user name typed
// on a UTF-8 terminal and noticeboard directories whose names are not ASCII
// are found in any letter case, listed under their code-page names and shown
// right; under a C locale names stay bytes.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

using testing::ProgramResult;
using testing::ProgramRun;
using testing::TempDir;

bool hasLine(const std::string& output, const std::string& line) {
  return output.find("\n" + line + "\n") != std::string::npos;
}

// The root, a board "Výbor" with two messages and one whose name no DOS code
// page can hold, with one.
class HostNamesEndToEnd : public ::testing::Test {
 protected:
  HostNamesEndToEnd() {
    tmp.write("nb/nb.id", "LONGNAME: Acme\r\n");
    tmp.write("nb/Výbor/nb.id", "LONGNAME: Committee\r\n");
    tmp.write("nb/Výbor/00000001.cnb", kMessage);
    tmp.write("nb/Výbor/00000002.cnb", kMessage);
    tmp.write("nb/日記/nb.id", "LONGNAME: Diary\r\n");
    tmp.write("nb/日記/00000003.cnb", kMessage);
    tmp.makeDir("pmail/john");
  }

  ProgramResult run(std::map<std::string, std::string> environment,
                    std::vector<std::string> arguments) {
    ProgramRun program;
    program.arguments = std::move(arguments);
    program.environment = std::move(environment);
    program.environment["DOS_DRIVE_C"] = tmp.path();
    if (!program.environment.contains("NB")) program.environment["NB"] = "C:\\NB";
    program.environment["PMUSER"] = "john";
    return testing::run(program);
  }

  static constexpr const char* kMessage =
      "From: \"Mary Jones\" <mary@acme.example>\r\nSubject: Hello\r\n"
      "Date: Tue, 3 Mar 2026 09:15:00 +0100\r\n\r\nBody.\r\n";
  // A Czech user on a UTF-8 terminal; on Windows, which takes no locale from
  // LANG, the same country and the console's output as UTF-8.
  const std::map<std::string, std::string> czechUtf8 = {
      {"LANG", "cs_CZ.UTF-8"},
#ifdef _WIN32
      {"DOS_COUNTRY", "42"},
      {"DOS_CONSOLE", "utf8"},
#endif
  };
  TempDir tmp;
};

TEST_F(HostNamesEndToEnd, Utf8UserNameIsUpperCasedAndFindsItsMailbox) {
  tmp.makeDir("pmail/jiří");
  const ProgramResult result = run(czechUtf8, {"-q", "-u:jiří", "-y"});
  EXPECT_TRUE(hasLine(result.standardOutput, "pro uživatele JIŘÍ")) << result.standardOutput;
  // C:\PMAIL\JIŘÍ is the directory jiří: the read status is saved there.
  EXPECT_TRUE(tmp.exists("pmail/jiří/NB.PM#"));
#ifndef _WIN32  // on Windows the two spellings are one name
  EXPECT_FALSE(tmp.exists("pmail/JIŘÍ"));
#endif
}

TEST_F(HostNamesEndToEnd, Utf8DirectoryListedAndFoundInAnyCase) {
  const ProgramResult listed = run(czechUtf8, {"-q", "-oh", "-l:1"});
  EXPECT_TRUE(hasLine(listed.standardOutput, "    2  VÝBOR")) << listed.standardOutput;
  EXPECT_TRUE(hasLine(listed.standardOutput, "    1  __")) << listed.standardOutput;

  for (const std::string root : {"C:\\NB\\VÝBOR", "C:\\nb\\výbor", "C:\\Nb\\VýBoR"}) {
    SCOPED_TRACE(root);
    std::map<std::string, std::string> environment = czechUtf8;
    environment["NB"] = root;
    const ProgramResult result = run(environment, {"-q", "-oh"});
    EXPECT_EQ(result.exitCode, 2) << result.standardOutput;
  }
  const ProgramResult selected = run(czechUtf8, {"-q", "-oh", "-n:výbor"});
  EXPECT_EQ(selected.exitCode, 2) << selected.standardOutput;
}

TEST_F(HostNamesEndToEnd, NameTheCodePageLacksHasAStableSubstituteThatOpens) {
  std::map<std::string, std::string> environment = czechUtf8;
  environment["NB"] = "C:\\NB\\__";
  EXPECT_EQ(run(environment, {"-q", "-oh"}).exitCode, 1);
  EXPECT_EQ(run(czechUtf8, {"-q", "-oh", "-n:__"}).exitCode, 1);
}

TEST_F(HostNamesEndToEnd, Iso8859_2NamesOnAnIso8859_2Machine) {
  TempDir latin2;
  latin2.write("nb/nb.id", "LONGNAME: Acme\r\n");
  latin2.write(
      "nb/V\xFD"
      "bor/nb.id",
      "LONGNAME: Committee\r\n");
  latin2.write(
      "nb/V\xFD"
      "bor/00000001.cnb",
      kMessage);
  ProgramRun program;
  program.arguments = {"-q", "-oh", "-l:1"};
  program.environment = {{"LANG", "cs_CZ.ISO-8859-2"}, {"NB", latin2 / "nb"}, {"PMUSER", "john"}};
  const ProgramResult listed = testing::run(program);
  EXPECT_TRUE(hasLine(listed.standardOutput,
                      "    1  V\xDD"
                      "BOR"))
      << listed.standardOutput;

  program.environment["NB"] = latin2 /
                              "nb/v\xFD"
                              "bor";  // found whatever its case
  program.arguments = {"-q", "-oh"};
  EXPECT_EQ(testing::run(program).exitCode, 1);
}

TEST_F(HostNamesEndToEnd, UnderTheCLocaleNamesAreBytes) {
  const ProgramResult listed = run({{"LANG", "C"}, {"DOS_CONSOLE", "raw"}}, {"-q", "-oh", "-l:1"});
  // Only the ASCII letters are upper-cased; the UTF-8 bytes pass as they are.
  EXPECT_TRUE(hasLine(listed.standardOutput,
                      "    2  V\xC3\xBD"
                      "BOR"))
      << listed.standardOutput;
  EXPECT_TRUE(hasLine(listed.standardOutput, "    1  日記")) << listed.standardOutput;
}

}  // namespace
}  // namespace tessaryn
