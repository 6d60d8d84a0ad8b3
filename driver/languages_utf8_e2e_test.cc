// Every language of the catalogue as a terminal shows it: the built program
// run with DOS_CONSOLE=utf8 (or a locale's character set) writes the header,
// the usage screen and the summary as the right characters, whatever code
// page and alphabet the texts went through on the way.

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/screens.h"
#include "nls/catalogue_texts.h"
#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

using testing::linesOf;
using testing::ProgramResult;
using testing::ProgramRun;
using testing::TempDir;

// "%" in an expected title stands for the program's version.
std::string withVersion(std::string title) {
  return title.replace(title.find('%'), 1, kProgramVersion);
}

const CatalogueTexts& textsOfSlot(int slot) {
  for (const CatalogueLanguage& language : catalogueLanguages())
    if (language.slot == slot) return language.texts();
  ADD_FAILURE() << "no texts for slot " << slot;
  return catalogueLanguages()[0].texts();
}

// A noticeboard root holding two messages that JOHN has not read.
class LanguagesOnATerminal : public ::testing::Test {
 protected:
  LanguagesOnATerminal() {
    const std::string message =
        "From: \"Mary Jones\" <mary@acme.example>\r\nSubject: Hello\r\n"
        "Date: Tue, 3 Mar 2026 09:15:00 +0100\r\n\r\nBody.\r\n";
    tmp.write("nb/nb.id", "LONGNAME: Acme\r\n");
    tmp.write("nb/00000001.cnb", message);
    tmp.write("nb/00000002.cnb", message);
    tmp.makeDir("pmail/john");
  }

  ProgramResult run(std::map<std::string, std::string> environment,
                    std::vector<std::string> arguments = {"-q", "-v"}) {
    // The site's variables and the given ones, and no other: no default
    // console or locale.
    ProgramRun program = testing::siteRun(tmp.path(), std::move(arguments));
    program.environment.erase("LANG");
    program.environment.erase("DOS_CONSOLE");
    program.environment.insert(environment.begin(), environment.end());
    return testing::run(program);
  }

  TempDir tmp;
};

struct Language {
  std::string country;
  int slot;
  std::string title, user, summary;
};

// Each country's usual code page holds every letter of its language; the
// credit's ý is "y" where the code page lacks it (437, 865, 866).
const Language kLanguages[] = {
    {"1", 1, "Pegasus Mail new message information - %  1995-2026 Tessaryn Tym", "for user JOHN",
     "2 new or unread noticeboard messages; 2 total noticeboard messages "},
    {"42", 2, "Pegasus Mail - informace o nových zprávách - %  1995-2026 Tessaryn Tým",
     "pro uživatele JOHN", "Nových nebo nepřečtených zpráv na nástěnkách: 2; celkem zpráv: 2 "},
    {"49", 3, "Pegasus Mail, Information über neue Nachrichten - %  1995-2026 Tessaryn Tým",
     "für Benutzer JOHN", "2 neue oder ungelesene Brettnachrichten; 2 Nachrichten insgesamt "},
    {"36", 4, "Pegasus Mail tájékoztató az új üzenetekről - %  1995-2026 Tessaryn Tým",
     "felhasználó: JOHN", "2 új vagy olvasatlan üzenet a hirdetőtáblákon; összesen 2 üzenet "},
    {"47", 5, "Pegasus Mail, informasjon om nye meldinger - %  1995-2026 Tessaryn Tym",
     "for bruker JOHN", "2 nye eller uleste meldinger på oppslagstavlene; 2 meldinger i alt "},
    {"34", 6, "Pegasus Mail: información de mensajes nuevos - %  1995-2026 Tessaryn Tým",
     "para el usuario JOHN", "2 mensajes nuevos o no leídos en los tablones; 2 mensajes en total "},
    {"48", 11, "Pegasus Mail - informacja o nowych wiadomościach - %  1995-2026 Tessaryn Tým",
     "dla użytkownika JOHN", "Nowe lub nieprzeczytane wiadomości na tablicach: 2; wszystkich: 2 "},
    {"7", 12, "Pegasus Mail: сведения о новых сообщениях - %  1995-2026 Tessaryn Tym",
     "для пользователя JOHN",
     "Новых или непрочитанных сообщений на досках: 2; всего сообщений: 2 "},
    {"39", 13, "Pegasus Mail, informazioni sui messaggi nuovi - %  1995-2026 Tessaryn Tým",
     "per l'utente JOHN", "2 messaggi nuovi o non letti nelle bacheche; 2 messaggi in totale "},
};

TEST_F(LanguagesOnATerminal, HeaderAndSummaryOfEveryLanguage) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE("country " + language.country);
    const ProgramResult result =
        run({{"DOS_CONSOLE", "utf8"}, {"LANG", "C"}, {"DOS_COUNTRY", language.country}});
    EXPECT_EQ(result.exitCode, 2);
    const std::vector<std::string> lines = linesOf(result.standardOutput);
    ASSERT_GE(lines.size(), 4u) << result.standardOutput;
    EXPECT_EQ(lines[1], withVersion(language.title));
    EXPECT_EQ(lines[2], language.user);
    EXPECT_EQ(lines.back(), language.summary);
  }
}

TEST_F(LanguagesOnATerminal, UsageScreenOfEveryLanguageAsWritten) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE("country " + language.country);
    const ProgramResult result =
        run({{"DOS_CONSOLE", "utf8"}, {"LANG", "C"}, {"DOS_COUNTRY", language.country}}, {"-?"});
    EXPECT_EQ(result.exitCode, 200);
    const std::vector<std::string> lines = linesOf(result.standardOutput);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], withVersion(language.title));
    const CatalogueTexts& texts = textsOfSlot(language.slot);
    std::vector<int> shown;
    for (int n = 1; n <= 16; ++n) shown.push_back(n);
    for (int n = 42; n <= 45; ++n) shown.push_back(n);
    for (int n : shown) {
      const std::string expected(texts[static_cast<std::size_t>(n - 1)]);
      EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
          << "message " << n << ": " << expected;
    }
  }
}

// A byte of code page 852 is no longer written on a code page 865 console.
TEST_F(LanguagesOnATerminal, CreditOnANorwegianConsole) {
  const ProgramResult raw = run({{"DOS_CONSOLE", "raw"}, {"LANG", "C"}, {"DOS_COUNTRY", "47"}});
  EXPECT_NE(raw.standardOutput.find("Tessaryn Tym\n"), std::string::npos) << raw.standardOutput;
  const ProgramResult shown = run({{"DOS_CONSOLE", "utf8"}, {"LANG", "C"}, {"DOS_COUNTRY", "47"}});
  EXPECT_EQ(shown.standardOutput.find("∞"), std::string::npos) << shown.standardOutput;
}

// Czech texts converted to Kamenicky (the Czech code page 850 console) are
// transcoded from Kamenicky, not from code page 850.
TEST_F(LanguagesOnATerminal, CzechOnCodePage850FollowsTheKamenickyAlphabet) {
  const ProgramResult result =
      run({{"DOS_CONSOLE", "utf8"}, {"LANG", "C"}, {"DOS_COUNTRY", "42"}, {"DOS_CODEPAGE", "850"}});
  const std::vector<std::string> lines = linesOf(result.standardOutput);
  ASSERT_GE(lines.size(), 4u) << result.standardOutput;
  EXPECT_EQ(lines[1], withVersion(kLanguages[1].title));
  EXPECT_EQ(lines.back(), kLanguages[1].summary);
}

TEST_F(LanguagesOnATerminal, RussianChosenWhereTheCodePageLacksCyrillic) {
  // PMRSC chooses Russian on a United States machine: without DOS_CODEPAGE
  // the active code page becomes Russian's own, 866.
  const ProgramResult chosen =
      run({{"DOS_CONSOLE", "utf8"}, {"LANG", "C"}, {"DOS_COUNTRY", "1"}, {"PMRSC", "RU"}},
          {"-q", "-v", "-x"});
  EXPECT_NE(chosen.standardOutput.find("# CountryCode=1 CodePage=866 PMRSC=RU LangVersion=12\n"),
            std::string::npos)
      << chosen.standardOutput;
  EXPECT_NE(chosen.standardOutput.find("\n" + withVersion(kLanguages[7].title) + "\n"),
            std::string::npos);
  EXPECT_NE(chosen.standardOutput.find("\n" + kLanguages[7].summary + "\n"), std::string::npos);

  // Code page 437 named by the user: the Cyrillic letters in their plain form.
  const ProgramResult named =
      run({{"DOS_CONSOLE", "utf8"}, {"LANG", "C"}, {"DOS_COUNTRY", "7"}, {"DOS_CODEPAGE", "437"}});
  const std::vector<std::string> lines = linesOf(named.standardOutput);
  ASSERT_GE(lines.size(), 4u) << named.standardOutput;
  EXPECT_EQ(lines[1], withVersion("Pegasus Mail: svedeniya o novykh soobshcheniyakh - %  "
                                  "1995-2026 Tessaryn Tym"));
  EXPECT_EQ(lines[2], "dlya pol'zovatelya JOHN");
  EXPECT_EQ(lines.back(),
            "Novykh ili neprochitannykh soobshchenij na doskakh: 2; vsego soobshchenij: 2 ");
}

// A terminal in ISO-8859-2 gets ISO-8859-2; the country comes from the locale.
TEST_F(LanguagesOnATerminal, Iso8859_2Locale) {
  const ProgramResult result = run({{"LANG", "cs_CZ.ISO-8859-2"}});
  const std::vector<std::string> lines = linesOf(result.standardOutput);
  ASSERT_GE(lines.size(), 4u) << result.standardOutput;
  EXPECT_EQ(lines[1], withVersion("Pegasus Mail - informace o nov\xFD"
                                  "ch zpr\xE1v\xE1"
                                  "ch - %  "
                                  "1995-2026 Tessaryn T\xFDm"));
  EXPECT_EQ(lines[2], "pro u\xBEivatele JOHN");
  EXPECT_EQ(lines.back(),
            "Nov\xFD"
            "ch nebo nep\xF8"
            "e\xE8ten\xFD"
            "ch zpr\xE1v na n\xE1st\xEC"
            "nk\xE1"
            "ch: 2; celkem zpr\xE1v: 2 ");
}

}  // namespace
}  // namespace tessaryn
