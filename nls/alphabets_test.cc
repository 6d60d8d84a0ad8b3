#include <gtest/gtest.h>

#include "dos/code_pages.h"
#include "nls/nls.h"
#include "platform/testing/fake_country.h"
#include "platform/testing/fake_system.h"

namespace tessaryn {
namespace {

using testing::FakeCountry;
using testing::FakeSystem;

struct ConsoleSetup {
  std::uint16_t codePage;
  std::uint16_t country = 1;
  std::string currency = "$";
  std::optional<std::string> alphabetVariable = std::nullopt;
};

class NlsOn {
 public:
  explicit NlsOn(const ConsoleSetup& setup) : nls(country, system) {
    country.activeCodePage = setup.codePage;
    country.info.countryCode = setup.country;
    country.info.currencySymbol = setup.currency;
    if (setup.alphabetVariable) system.variables["ALPHABET"] = *setup.alphabetVariable;
  }
  FakeCountry country;
  FakeSystem system;
  Nls nls;
};

TEST(ConsoleAlphabet, FromCodePageCountryAndAlphabetVariable) {
  struct Case {
    ConsoleSetup setup;
    Alphabet expected;
  } cases[] = {
      {{437}, Alphabet::Pc},
      {{853}, Alphabet::Pc},
      {{895}, Alphabet::Kamenicky},
      {{867}, Alphabet::Kamenicky},
      {{442}, Alphabet::Kamenicky},
      {{852}, Alphabet::Latin2},
      {{866}, Alphabet::Ascii},
      {{855}, Alphabet::Ascii},
      {{896}, Alphabet::Mazovia},
      {{850}, Alphabet::Pc},
      {{850, 42, "K\x9F"}, Alphabet::Pc},
      {{850, 42, "Kc"}, Alphabet::Kamenicky},
      {{850, 42, "K"}, Alphabet::Kamenicky},
      {{850, 49, "DM"}, Alphabet::Pc},
      {{1250, 42}, Alphabet::Ascii},
      {{1250, 421}, Alphabet::Ascii},
      {{1250, 48}, Alphabet::Ascii},
      {{1250, 49}, Alphabet::None},
      {{437, 1, "$", "k"}, Alphabet::Kamenicky},
      {{437, 1, "$", "Latin"}, Alphabet::Latin2},
      {{852, 1, "$", "mazovia"}, Alphabet::Mazovia},
      {{852, 1, "$", "A"}, Alphabet::Ascii},
      {{852, 1, "$", "p"}, Alphabet::Pc},
      {{852, 1, "$", "X"}, Alphabet::Latin2},
      {{852, 1, "$", ""}, Alphabet::Latin2},
      {{1250, 49, "$", "L"}, Alphabet::Latin2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.setup.codePage << " country " << c.setup.country << " ALPHABET "
                 << c.setup.alphabetVariable.value_or("(unset)"));
    NlsOn on(c.setup);
    EXPECT_EQ(on.nls.consoleAlphabet(), c.expected);
  }
}

std::string allBytes() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

TEST(SourceAlphabet, PlainTextsAreNeverConverted) {
  for (std::uint16_t cp : {437, 850, 852, 866, 895, 896, 1250}) {
    SCOPED_TRACE(cp);
    NlsOn on({cp, 42});
    on.nls.setSourceAlphabetByName("CS");
    EXPECT_EQ(on.nls.sourceAlphabet(), Alphabet::Ascii);
    EXPECT_EQ(on.nls.toConsole(allBytes()), allBytes());
    EXPECT_EQ(on.nls.fromConsole(allBytes()), allBytes());
  }
}

TEST(SourceAlphabet, TextsPassUnchangedBeforeStartUp) {
  NlsOn on({852});
  EXPECT_EQ(on.nls.toConsole(allBytes()), allBytes());
}

TEST(SourceAlphabet, ChosenByTheFirstCharacterOfItsName) {
  struct Case {
    std::string name;
    Alphabet before;
    Alphabet expected;
  } cases[] = {
      {"CS", Alphabet::Latin2, Alphabet::Ascii},
      {"cs", Alphabet::Latin2, Alphabet::Ascii},
      {"\x9F"
       "esky",
       Alphabet::Ascii, Alphabet::Latin2},
      {"\xAC"
       "esky",
       Alphabet::Ascii, Alphabet::Latin2},
      {"\x87"
       "esky",
       Alphabet::Ascii, Alphabet::Kamenicky},
      {"\x80"
       "esky",
       Alphabet::Ascii, Alphabet::Kamenicky},
      {"Deutsch", Alphabet::Latin2, Alphabet::Latin2},
      {"", Alphabet::Kamenicky, Alphabet::Kamenicky},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NlsOn on({437});
    on.nls.selectSourceAlphabet(c.before);
    on.nls.setSourceAlphabetByName(c.name);
    EXPECT_EQ(on.nls.sourceAlphabet(), c.expected);
  }
}

TEST(SourceAlphabet, SelectReturnsThePreviousAndRebuildsForTheConsoleNow) {
  NlsOn on({437});
  on.nls.setSourceAlphabetByName("CS");
  EXPECT_EQ(on.nls.selectSourceAlphabet(Alphabet::Latin2), Alphabet::Ascii);
  EXPECT_EQ(on.nls.toConsole("\x9F"), "c");
  // The console alphabet is decided again on every rebuild.
  on.system.variables["ALPHABET"] = "K";
  EXPECT_EQ(on.nls.selectSourceAlphabet(Alphabet::Latin2), Alphabet::Latin2);
  EXPECT_EQ(on.nls.toConsole("\x9F"), "\x87");
  EXPECT_EQ(on.nls.selectSourceAlphabet(Alphabet::Ascii), Alphabet::Latin2);
  EXPECT_EQ(on.nls.toConsole("\x9F"), "\x9F");
}

TEST(Conversion, Latin2TextsOnEachConsole) {
  struct Case {
    ConsoleSetup setup;
    std::string latin2;
    std::string shown;
  } cases[] = {
      // č becomes c on a PC console; é exists there and stays.
      {{437}, "\x9F\x82", "c\x82"},
      // The PC alphabet on code page 850: what 850 holds stays (ý), the rest as on 437.
      {{850, 49},
       "T\xEC"
       "m \x9F\x82",
       "T\xEC"
       "m c\x82"},
      {{866}, "\x9F\xD8\xA0\xFD\xA6", "cearZ"},  // č ě á ř Ž without accents
      {{1250, 42}, "\x9F\xD8", "ce"},
      {{895}, "\x9F\xD8\xA0", "\x87\x88\xA0"},
      {{896}, "\xA5\x86\x88\xBD", "\x86\x8D\x92\xA1"},  // ą ć ł Ż in Mazovia
      {{852}, "\x9F\xD8", "\x9F\xD8"},
      // An undetermined alphabet: no byte of code page 852 reaches a console
      // of another code page; each letter is its own byte there, or plain.
      {{1250, 49}, "\x9F\xD8", "ce"},  // a code page without a table: plain
      {{865, 47},
       "T\xECm \x82\x9F",
       "Tym \x82"
       "c"},  // é is in 865, ý and č are not
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.setup.codePage << " country " << c.setup.country);
    NlsOn on(c.setup);
    on.nls.selectSourceAlphabet(Alphabet::Latin2);
    EXPECT_EQ(on.nls.toConsole(c.latin2), c.shown);
    EXPECT_EQ(on.nls.toConsole("plain ASCII"), "plain ASCII");
  }
}

// Every letter of a language's texts must reach a console that has the
// letter as that same letter; the code page tables give the truth.
TEST(Conversion, LettersKeepTheirIdentityWhereTheConsoleHasThem) {
  struct Case {
    std::uint16_t consoleCodePage;
    std::string letters;  // UTF-8
  } cases[] = {
      {dos::kCodePageKamenicky, "áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽöüÖÜ"},
      {dos::kCodePageMazovia, "ąćęłńóśźżĄĆĘŁŃŚŹŻ"},  // Ó is shown as O
      {437, "áéíóúäöüÄÖÜÉç"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.consoleCodePage);
    NlsOn on({c.consoleCodePage});
    on.nls.selectSourceAlphabet(Alphabet::Latin2);
    const std::string latin2 = dos::encodeFromUtf8(c.letters, 852);
    ASSERT_EQ(latin2.find('?'), std::string::npos);
    EXPECT_EQ(dos::decodeToUtf8(on.nls.toConsole(latin2), c.consoleCodePage), c.letters);
  }
}

TEST(Conversion, KamenickyConsoleReadsBackToLatin2) {
  NlsOn on({895});
  on.nls.selectSourceAlphabet(Alphabet::Latin2);
  const std::string czech = dos::encodeFromUtf8("příliš žluťoučký kůň úpěl ďábelské ódy", 852);
  EXPECT_EQ(on.nls.fromConsole(on.nls.toConsole(czech)), czech);
}

TEST(Conversion, KamenickyTextsOnEachConsole) {
  const std::string kamenicky = dos::encodeFromUtf8("čéř", dos::kCodePageKamenicky);
  struct Case {
    std::uint16_t codePage;
    std::string shown;
  } cases[] = {
      {852, dos::encodeFromUtf8("čéř", 852)},
      {437, "c\x82r"},
      {866, "cer"},
      {895, kamenicky},
      {896, kamenicky},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    NlsOn on({c.codePage});
    on.nls.selectSourceAlphabet(Alphabet::Kamenicky);
    EXPECT_EQ(on.nls.toConsole(kamenicky), c.shown);
  }
}

// The console is told which code page the converted bytes are in: that of
// the alphabet they were converted to.
TEST(ConsoleCodePage, IsTheCodePageOfTheConsoleAlphabet) {
  struct Case {
    ConsoleSetup setup;
    std::uint16_t expected;
  } cases[] = {
      {{437}, 437},
      {{850, 49}, 850},
      {{850, 42, "Kc"}, dos::kCodePageKamenicky},  // the Czech 850 console shows Kamenicky
      {{852}, 852},
      {{852, 42, "K\x9F", "k"}, dos::kCodePageKamenicky},
      {{437, 1, "$", "Mazovia"}, dos::kCodePageMazovia},
      {{865, 47, "Kr", "P"}, 437},
      {{866, 7}, 866},   // plain ASCII: the active code page
      {{865, 47}, 865},  // undetermined: the active code page
      {{867}, 867},      // Kamenicky under another number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.setup.codePage << " country " << c.setup.country);
    NlsOn on(c.setup);
    EXPECT_EQ(on.nls.consoleCodePage(), c.expected);
  }
}

}  // namespace
}  // namespace tessaryn
