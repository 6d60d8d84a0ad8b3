/*
 * Checks the catalogue in two ways. The tests of the texts read one shared catalogue in which no
 * language was chosen, so each text comes in its language's own code page; translations are
 * measured there against the English slot 1. The tests of the choice build fresh fake services for
 * each case, set country, code page and PMRSC, call chooseLanguage, and then look at the slot, the
 * resource code, the code page or the texts that result.
 */
#include "services/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "dos/code_pages.h"
#include "nls/catalogue_texts.h"
#include "services/testing/fake_services.h"

namespace tessaryn {
namespace {

// One catalogue for every test: building it encodes all the texts.
const Catalogue& catalogue() {
  // Handed out as const, so no test can call chooseLanguage on it and change the encoding the
  // others rely on.
  static const Catalogue instance;
  return instance;
}

TEST(EnglishCatalogue, TextsAreTheSystemsOwn) {
  struct Case {
    int n;
    std::string_view text;
  };
  const Case cases[] = {
      {1, "Usage:    Tessaryn [options]   or   Skelmor [options]   or   Quelp [options]"},
      {19, " -%s:<Server>        %Identifies the preferred server with user's mailbox."},
      {28, " -i***  * = F S D A      Print only specif. fields (From,Subject,Date,Attach)."},
      {42, "NOTE: \":\" must appear between options and parameters. Options may be specified"},
      {43, "using either \"/\" or \"-\". The -u option depends on your having rights to the"},
      {46, "Usage:    Vorlund [options] "},
      {72, "Pegasus Mail new message information - %  %"},
      {76, "% new or unread noticeboard messages; % total noticeboard messages "},
      {77, "No new or unread noticeboard messages; % total noticeboard messages "},
      {88, "Press any key for continue..."},
      {92, "Attachment: "},
  };
  for (const Case& c : cases) EXPECT_EQ(catalogue().message(1, c.n), c.text) << "message " << c.n;
  // These messages hold one blank and not an empty text, which is why the loop below can demand
  // that no message is empty.
  for (int n : {17, 29, 30, 41, 45, 66, 67, 68, 69})
    EXPECT_EQ(catalogue().message(1, n), " ") << "message " << n;
  for (int n = 1; n <= kMessageCount; ++n) {
    const std::string& text = catalogue().message(1, n);
    EXPECT_FALSE(text.empty()) << "message " << n;
    // The cast matters where char is signed: a byte from 0x80 up would be negative there and pass
    // as ASCII.
    EXPECT_TRUE(std::all_of(text.begin(), text.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        << "message " << n << " is not plain ASCII";
  }
}

TEST(Catalogue, ReservedSlotsAreSingleBlanks) {
  // No language claims slots 7 to 10, so the catalogue falls back to its reserved text for them.
  // ASSERT stops at the first wrong one instead of reporting up to 368.
  for (int slot = 7; slot <= 10; ++slot)
    for (int n = 1; n <= kMessageCount; ++n) ASSERT_EQ(catalogue().message(slot, n), " ");
}

TEST(Catalogue, OutOfRangeReadsAsEmpty) {
  // Slots run from 1 to 13 and messages from 1 to 92. The first four pairs step just over one edge
  // each; the last is wrong in both numbers.
  for (auto [slot, n] : {std::pair{0, 1}, {14, 1}, {1, 0}, {1, 93}, {-1, -1}})
    EXPECT_EQ(catalogue().message(slot, n), "");
}

TEST(Catalogue, EveryLanguageIsStoredInItsCodePage) {
  const std::map<int, std::uint16_t> expected = {{1, 437}, {2, 852},  {3, 850},  {4, 852}, {5, 865},
                                                 {6, 850}, {11, 852}, {12, 866}, {13, 850}};
  std::map<int, std::uint16_t> actual;
  for (const CatalogueLanguage& language : catalogueLanguages())
    actual[language.slot] = language.codePage;
  // Comparing whole maps also catches a language added or dropped, not just a changed code page.
  EXPECT_EQ(actual, expected);
}

// The texts as the program stores them decode back to what was written:
// nothing was replaced for want of a character in the code page.
TEST(Catalogue, TextsEncodeWithoutLoss) {
  for (const CatalogueLanguage& language : catalogueLanguages())
    for (int n = 1; n <= kMessageCount; ++n)
      EXPECT_EQ(dos::decodeToUtf8(catalogue().message(language.slot, n), language.codePage),
                language.texts()[static_cast<std::size_t>(n - 1)])
          << "slot " << language.slot << " message " << n;
}

// Usage-screen lines as printed: in 19 to 26 the two placeholders become
// one character between them.
std::size_t printedLength(int n, const std::string& text) {
  // Message 19, for example, has "%s" and "%Identifies", so it prints one character shorter than
  // it is stored.
  return n >= 19 && n <= 26 && std::count(text.begin(), text.end(), '%') == 2 ? text.size() - 1
                                                                              : text.size();
}

// Where an option line's description starts: the first character that is no
// blank from column 20 on, but no further than column 26 (a continuation
// like message 5 may lie further right).
std::size_t optionColumn(std::string_view english) {
  std::size_t column = english.find_first_not_of(' ', 20);
  // When nothing but blanks follows, or the text is shorter than 20, the search gives npos, the
  // largest value, and 26 is taken.
  return std::min<std::size_t>(column, 26);
}

// The gaps are lines with no option column to keep: blanks such as 17, 29 and 41, and running text
// such as 42 and 46.
bool isOptionLine(int n) {
  return (n >= 3 && n <= 16) || (n >= 19 && n <= 28) || (n >= 32 && n <= 40) ||
         (n >= 48 && n <= 65);
}

TEST(Translations, KeepPlaceholdersOptionsAndLayout) {
  for (const CatalogueLanguage& language : catalogueLanguages()) {
    if (language.slot == 1) continue;
    for (int n = 1; n <= kMessageCount; ++n) {
      SCOPED_TRACE(::testing::Message() << "slot " << language.slot << " message " << n);
      const std::string& english = catalogue().message(1, n);
      const std::string& text = catalogue().message(language.slot, n);
      ASSERT_FALSE(text.empty());
      // Placeholders are filled from left to right, so one missing or added would put values in
      // the wrong places.
      EXPECT_EQ(std::count(text.begin(), text.end(), '%'),
                std::count(english.begin(), english.end(), '%'));
      // 79 characters leave the last column of an 80-column row free. The count lines beyond
      // message 70 are measured with their numbers filled in by the layout test.
      if (n <= 70) {
        EXPECT_LE(printedLength(n, text), 79u);
      }
      if (isOptionLine(n)) {
        std::size_t column = optionColumn(english);
        // Option letters, parameter names and spacing must match byte for byte; only the
        // description after them is translated.
        EXPECT_EQ(text.substr(0, column), english.substr(0, column));
      }
    }
  }
}

// The summaries are cut at their ";", and the total's placeholder follows it.
TEST(Translations, SummariesKeepTheirTotalAfterTheSemicolon) {
  for (const CatalogueLanguage& language : catalogueLanguages())
    for (int n = 76; n <= 79; ++n) {
      const std::string& text = catalogue().message(language.slot, n);
      SCOPED_TRACE(::testing::Message()
                   << "slot " << language.slot << " message " << n << ": " << text);
      ASSERT_EQ(std::count(text.begin(), text.end(), ';'), 1);
      EXPECT_GT(text.rfind('%'), text.find(';'));
      // Message 76 has a count in each half, while 77 says "No new" and gives only the total, so
      // only 76 and 78 are checked for a count before the semicolon.
      if (n == 76 || n == 78) {
        EXPECT_LT(text.find('%'), text.find(';'));
      }
    }
}

// The first three fields set up the fakes; the others are what chooseLanguage must leave behind.
struct ChoiceCase {
  std::uint16_t country;
  std::uint16_t codePage;
  // nullopt leaves PMRSC unset, "" sets it to nothing; both read as an empty code.
  std::optional<std::string> pmrsc;
  int slot;
  std::string_view pmrscCode;
  std::string_view resource;
  Alphabet source;
  std::string_view traceLine;
};

TEST(Catalogue, ChoosesLanguageFromTheSystem) {
  // "czkxyz" is upper-cased and cut to CZKX, which still picks slot 2; DEU picks no language and
  // leaves slot 1. Country 999 is traced as 1. The code page stays as given in every case.
  const ChoiceCase cases[] = {
      {1, 437, std::nullopt, 1, "", "RSC", Alphabet::Ascii,
       "# CountryCode=1 CodePage=437 PMRSC= LangVersion=1"},
      {1, 437, "de", 3, "DE", "DE", Alphabet::Ascii,
       "# CountryCode=1 CodePage=437 PMRSC=DE LangVersion=3"},
      {49, 850, "czkxyz", 2, "CZKX", "RSC", Alphabet::Latin2,
       "# CountryCode=49 CodePage=850 PMRSC=CZKX LangVersion=2"},
      {42, 852, "", 2, "", "CZL", Alphabet::Latin2,
       "# CountryCode=42 CodePage=852 PMRSC= LangVersion=2"},
      {36, 852, std::nullopt, 4, "", "HU", Alphabet::Latin2,
       "# CountryCode=36 CodePage=852 PMRSC= LangVersion=4"},
      {7, 866, std::nullopt, 12, "", "RU", Alphabet::Ascii,
       "# CountryCode=7 CodePage=866 PMRSC= LangVersion=12"},
      {999, 437, "deu", 1, "DEU", "RSC", Alphabet::Ascii,
       "# CountryCode=1 CodePage=437 PMRSC=DEU LangVersion=1"},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.traceLine);
    // Fresh for each case, because chooseLanguage is meant to run once and also changes the state
    // of nls.
    testing::FakeServices fake;
    fake.country.info.countryCode = c.country;
    fake.country.activeCodePage = c.codePage;
    if (c.pmrsc) fake.system.variables["PMRSC"] = *c.pmrsc;
    // Has to be on before the choice, since the trace line is the whole output compared below.
    fake.trace.setOn(true);
    Catalogue& chosen = fake.catalogue;
    chosen.chooseLanguage(fake.nls, fake.system, fake.trace);
    EXPECT_EQ(fake.output(), std::string(c.traceLine) + "\n");
    EXPECT_EQ(chosen.languageSlot(), c.slot);
    EXPECT_EQ(chosen.pmrscCode(), c.pmrscCode);
    EXPECT_EQ(chosen.resourceCode(), c.resource);
    EXPECT_EQ(fake.nls.sourceAlphabet(), c.source);
    // msg() must read from the chosen slot, not from the default slot 1.
    EXPECT_EQ(chosen.msg(74), chosen.message(c.slot, 74));
  }
}

TEST(Catalogue, ALanguageTheCodePageCannotShowBringsItsOwn) {
  struct Case {
    std::uint16_t country, codePage;
    std::string pmrsc;
    bool codePageNamed;
    std::uint16_t activeAfter;
    // Chosen again once the code page has changed: in the test above CZKX at code page 850 gives
    // RSC, while CZ here moves to 852 and gives CZL.
    std::string resource;
  } cases[] = {
      {1, 437, "RU", false, 866, "RU"},
      {1, 437, "RU", true, 437, "RU"},   // DOS_CODEPAGE holds
      {1, 437, "DE", false, 437, "DE"},  // German fits code page 437
      {49, 850, "CZ", false, 852, "CZL"},
  };
  for (const Case& c : cases) {
    // Two cases share RU, so the suffix tells them apart in a failure.
    SCOPED_TRACE(c.pmrsc + (c.codePageNamed ? " named" : ""));
    testing::FakeServices fake;
    fake.country.info.countryCode = c.country;
    fake.country.activeCodePage = c.codePage;
    fake.country.codePageNamedByUser = c.codePageNamed;
    fake.system.variables["PMRSC"] = c.pmrsc;
    fake.catalogue.chooseLanguage(fake.nls, fake.system, fake.trace);
    EXPECT_EQ(fake.nls.codePage(), c.activeAfter);
    EXPECT_EQ(fake.catalogue.resourceCode(), c.resource);
  }
}

TEST(Catalogue, TextsWrittenInTheConsolesCodePageWithPlainForms) {
  testing::FakeServices fake;
  fake.country.info.countryCode = 7;
  fake.country.activeCodePage = 437;  // named by the user
  // Country 7 alone picks Russian, slot 12, with no PMRSC set. Code page 437 stays, so the texts
  // are written for the console and not in 866.
  fake.catalogue.chooseLanguage(fake.nls, fake.system, fake.trace);
  // Code page 437 has no Cyrillic, so each letter becomes its Latin form, with the soft sign as an
  // apostrophe; the placeholder is kept.
  EXPECT_EQ(fake.catalogue.msg(73), "dlya pol'zovatelya %");
  // The shared catalogue made no choice and still gives the same message in Cyrillic bytes of code
  // page 866.
  EXPECT_EQ(catalogue().message(12, 73), dos::encodeFromUtf8("для пользователя %", 866));
}

}  // namespace
}  // namespace tessaryn
