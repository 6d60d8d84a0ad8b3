// Czech texts as a user's console receives them from the built program: in
// the bytes of the console's alphabet, and as UTF-8 on a UTF-8 terminal.

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "dos/code_pages.h"
#include "testsupport/program_run.h"

namespace tessaryn {
namespace {

std::string usageScreen(std::map<std::string, std::string> environment) {
  ::tessaryn::testing::ProgramRun program;
  program.arguments = {"-?"};
  program.environment = std::move(environment);
  ::tessaryn::testing::ProgramResult result = ::tessaryn::testing::run(program);
  // The check is EXPECT and not ASSERT because a fatal assertion can only be used in a function
  // returning void; after a wrong exit code the caller still gets the output.
  EXPECT_EQ(result.exitCode, 200);
  return result.standardOutput;
}

bool hasCzechOnlyLetter(const std::string& utf8) {
  // Letters that code page 437 lacks. á or é would prove nothing here, as a PC console keeps them.
  for (const char* letter : {"č", "ř", "ž", "ě", "š", "ů", "Č", "Ř", "Ž", "Š"})
    if (utf8.find(letter) != std::string::npos) return true;
  return false;
}

TEST(CzechConsoleText, Utf8TerminalGetsTheSameTextAsTheLatin2Bytes) {
  const std::string utf8 = usageScreen({{"LANG", "cs_CZ.UTF-8"}});
  const std::string raw = usageScreen({{"LANG", "cs_CZ.UTF-8"}, {"DOS_CONSOLE", "raw"}});
  EXPECT_TRUE(hasCzechOnlyLetter(utf8)) << utf8;
  EXPECT_EQ(dos::decodeToUtf8(raw, 852), utf8);
  // These three bytes are U+FFFD, the replacement character, in UTF-8.
  EXPECT_EQ(utf8.find("\xEF\xBF\xBD"), std::string::npos);
}

TEST(CzechConsoleText, ConsolesWithoutCzechLettersGetThemWithoutAccents) {
  struct Case {
    std::string codePage;
    std::string alphabet;  // ALPHABET, when set
    // The alphabet, not the active code page, decides how the bytes read: 852 with
    // ALPHABET=Kamenicky is decoded as Kamenicky, while 852 with "a" carries plain letters.
    std::uint16_t decodeAs;
  } cases[] = {
      {"437", "", 437},
      {"866", "", 866},
      {"852", "a", 852},
      {"852", "Kamenicky", dos::kCodePageKamenicky},
  };
  const std::string english = usageScreen({{"DOS_CONSOLE", "raw"}, {"LANG", "C"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage + " " + c.alphabet);
    std::map<std::string, std::string> environment = {
        {"DOS_COUNTRY", "42"}, {"DOS_CODEPAGE", c.codePage}, {"DOS_CONSOLE", "raw"}, {"LANG", "C"}};
    if (!c.alphabet.empty()) environment["ALPHABET"] = c.alphabet;
    const std::string bytes = usageScreen(environment);
    // Guards the check below: English output has no Czech letters either, so without this a run
    // that fell back to English would pass.
    EXPECT_NE(bytes, english);
    const std::string shown = dos::decodeToUtf8(bytes, c.decodeAs);
    if (c.decodeAs == dos::kCodePageKamenicky)
      EXPECT_TRUE(hasCzechOnlyLetter(shown)) << shown;
    else
      EXPECT_FALSE(hasCzechOnlyLetter(shown)) << shown;
  }
}

}  // namespace
}  // namespace tessaryn
