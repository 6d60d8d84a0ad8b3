/*
 * Checks how the environment becomes DOS country data, a code page, a keyboard layout and an
 * upper-case table. The tests mostly run tables of cases: each puts its variables into a
 * FakeSystem, builds a LinuxCountry on it and compares what the getters return. The variables must
 * be in place before that construction, because the environment is read once, there. Expected
 * currency symbols are bytes in the case's code page, whereas the letters of the upper-case test
 * are UTF-8 and are encoded first.
 */
#include "platform/linux/linux_country.h"

#include <gtest/gtest.h>

#include "dos/code_pages.h"
#include "platform/testing/fake_system.h"

namespace tessaryn::platform {
namespace {

using Environment = std::map<std::string, std::string, std::less<>>;

// A DOS_COUNTRY that gives no usable number falls through to the locale: 70000 does not fit 16
// bits, so LANG=pl_PL decides and gives 48. Blanks around a number do no harm. C in LC_ALL is an
// answer, not a gap: it gives 1 although LANG names Germany.
TEST(LinuxCountry, CountryCodeFromDosCountryThenTheLocale) {
  struct Case {
    Environment environment;
    std::uint16_t expected;
  } cases[] = {
      {{}, 1},
      {{{"DOS_COUNTRY", "49"}, {"LANG", "cs_CZ.UTF-8"}}, 49},
      {{{"DOS_COUNTRY", " 421 "}}, 421},
      {{{"DOS_COUNTRY", "999"}}, 999},  // unknown to DOS, but kept
      {{{"DOS_COUNTRY", "germany"}, {"LANG", "pl_PL"}}, 48},
      {{{"DOS_COUNTRY", "70000"}, {"LANG", "pl_PL"}}, 48},
      {{{"DOS_COUNTRY", ""}, {"LANG", "hu_HU"}}, 36},
      {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "cs_CZ"}, {"LANG", "ru_RU"}}, 49},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "cs_CZ"}, {"LANG", "ru_RU"}}, 42},
      {{{"LANG", "ru_RU.KOI8-R"}}, 7},
      {{{"LC_ALL", "C"}, {"LANG", "de_DE"}}, 1},  // the first one set decides
      {{{"LANG", "POSIX"}}, 1},
      {{{"LANG", "C.UTF-8"}}, 1},
      {{{"LANG", "xx_QQ.UTF-8"}}, 1},
      {{{"LANG", "German"}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "expected " << c.expected);
    testing::FakeSystem system(c.environment);
    EXPECT_EQ(LinuxCountry(system).countryInfo().countryCode, c.expected);
  }
}

// Here an unknown locale must stay nullopt; turning that into country 1 is left to LinuxCountry.
// The territory counts in either case of letters, and a three-letter one is refused, not cut to
// two. The language matters for Canada: fr_CA gives 2, en_CA nothing.
TEST(LinuxCountry, LocaleTerritories) {
  struct Case {
    std::string_view locale;
    std::optional<std::uint16_t> expected;
  } cases[] = {
      {"de_DE", 49},
      {"cs_CZ.UTF-8", 42},
      {"sk_SK", 421},
      {"hu_HU.ISO-8859-2", 36},
      {"pl_PL", 48},
      {"ru_RU", 7},
      {"it_IT", 39},
      {"es_ES", 34},
      {"nb_NO", 47},
      {"nn_NO", 47},
      {"no_NO", 47},
      {"fr_FR", 33},
      {"nl_NL", 31},
      {"en_US", 1},
      {"en_GB", 44},
      {"sv_SE", 46},
      {"da_DK", 45},
      {"de_CH", 41},
      {"fr_CH", 41},
      {"de_AT", 43},
      {"de_DE.UTF-8@euro", 49},
      {"de_de", 49},
      {"fr_CA", 2},
      {"en_CA", std::nullopt},
      {"es_MX", 52},
      {"es_PE", 3},
      {"C", std::nullopt},
      {"", std::nullopt},
      {"de_DEU", std::nullopt},
      {"_", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(countryCodeOfLocale(c.locale), c.expected);
  }
}

// Country 42 shows the currency following the code page: its second letter is 0x9F in 852, 0x87 in
// 895 and a plain c in 850. A DOS_CODEPAGE of 0 or one that is not a number counts as unset, so
// Germany keeps 850, while 1252 is taken as given.
TEST(LinuxCountry, CountryDataAndUsualCodePage) {
  struct Case {
    Environment environment;
    // Filled in the order country code, date format, currency, date separator, time separator,
    // clock format.
    CountryInfo info;
    std::uint16_t codePage;
  } cases[] = {
      {{{"DOS_COUNTRY", "1"}}, {1, 0, "$", "/", ":", 0}, 437},
      {{{"DOS_COUNTRY", "49"}}, {49, 1, "DM", ".", ":", 1}, 850},
      {{{"DOS_COUNTRY", "42"}}, {42, 1, "K\x9F", ".", ":", 1}, 852},
      // č is not in code page 850: the currency falls back to a plain c.
      {{{"DOS_COUNTRY", "42"}, {"DOS_CODEPAGE", "850"}}, {42, 1, "Kc", ".", ":", 1}, 850},
      {{{"DOS_COUNTRY", "42"}, {"DOS_CODEPAGE", "895"}}, {42, 1, "K\x87", ".", ":", 1}, 895},
      {{{"DOS_COUNTRY", "48"}}, {48, 2, "z\x88", "-", ":", 1}, 852},
      {{{"DOS_COUNTRY", "7"}}, {7, 1, "\xE0.", ".", ":", 1}, 866},
      {{{"DOS_COUNTRY", "47"}}, {47, 1, "Kr", ".", ":", 1}, 865},
      {{{"DOS_COUNTRY", "36"}}, {36, 2, "Ft", ".", ":", 1}, 852},
      {{{"DOS_COUNTRY", "44"}}, {44, 1, "\x9C", "/", ":", 1}, 850},
      {{{"DOS_COUNTRY", "999"}}, {999, 0, "$", "/", ":", 0}, 437},
      {{{"DOS_COUNTRY", "49"}, {"DOS_CODEPAGE", "1252"}}, {49, 1, "DM", ".", ":", 1}, 1252},
      {{{"DOS_COUNTRY", "49"}, {"DOS_CODEPAGE", "latin"}}, {49, 1, "DM", ".", ":", 1}, 850},
      {{{"DOS_COUNTRY", "49"}, {"DOS_CODEPAGE", "0"}}, {49, 1, "DM", ".", ":", 1}, 850},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "country " << c.info.countryCode << " code page " << c.codePage);
    testing::FakeSystem system(c.environment);
    LinuxCountry country(system);
    const CountryInfo info = country.countryInfo();
    // Compared field by field, so that a failure names the one that differs.
    EXPECT_EQ(info.countryCode, c.info.countryCode);
    EXPECT_EQ(info.dateFormat, c.info.dateFormat);
    EXPECT_EQ(info.currencySymbol, c.info.currencySymbol);
    EXPECT_EQ(info.dateSeparator, c.info.dateSeparator);
    EXPECT_EQ(info.timeSeparator, c.info.timeSeparator);
    EXPECT_EQ(info.timeFormat, c.info.timeFormat);
    EXPECT_EQ(country.codePage(), c.codePage);
  }
}

// The first two characters decide and must both be letters: "cz243" gives CZ, while "s" and "12"
// give the same empty layout as an unset variable.
TEST(LinuxCountry, KeyboardLayoutIsTwoLettersUpperCased) {
  struct Case {
    std::optional<std::string> variable;
    std::string expected;
  } cases[] = {
      {std::nullopt, ""}, {"sf", "SF"}, {"GR", "GR"}, {"cz243", "CZ"},
      {"s", ""},          {"12", ""},   {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable.value_or("(unset)"));
    testing::FakeSystem system;
    // nullopt leaves the variable out altogether, which keeps "unset" a different case from "set
    // but empty".
    if (c.variable) system.variables["DOS_KEYBOARD"] = *c.variable;
    EXPECT_EQ(LinuxCountry(system).keyboardLayout(), c.expected);
  }
}

// The table holds the bytes 128 to 255 alone, so 0x81 is entry 1. The byte must be at least 128: a
// lower one would index outside the array.
std::uint8_t upperOf(const std::array<std::uint8_t, 128>& table, std::uint8_t byte) {
  return table[byte - 128];
}

TEST(LinuxCountry, UpperCaseTableFollowsTheCodePage) {
  struct Case {
    std::uint16_t codePage;
    std::string lower;  // UTF-8, each letter's upper case must be in the code page
    std::string upper;
  } cases[] = {
      {852, "áčďéěíňóřšťúůýžąćęłńśźżőű", "ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽĄĆĘŁŃŚŹŻŐŰ"},
      {437, "üéäåçæöñ", "ÜÉÄÅÇÆÖÑ"},
      {850, "àâêîôûøãõıÿ", "ÀÂÊÎÔÛØÃÕI\xC3\xBF"},  // ÿ: Ÿ is not in 850, so ÿ stays
      {865, "øæå", "ØÆÅ"},
      {866, "абвгдежзийклмнопрстуфхцчшщъыьэюяёєїў", "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЁЄЇЎ"},
      {dos::kCodePageKamenicky, "čďěňřšťůýžáéíóú", "ČĎĚŇŘŠŤŮÝŽÁÉÍÓÚ"},
      {dos::kCodePageMazovia, "ąćęłńóśźż", "ĄĆĘŁŃÓŚŹŻ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    testing::FakeSystem system(Environment{{"DOS_CODEPAGE", std::to_string(c.codePage)}});
    const auto table = LinuxCountry(system).upperCaseTable();
    // Must stop the test here, since the table is dereferenced below.
    ASSERT_TRUE(table.has_value());
    const std::string lower = dos::encodeFromUtf8(c.lower, c.codePage);
    const std::string upper = dos::encodeFromUtf8(c.upper, c.codePage);
    // The loop indexes both strings with one counter, so each letter and its upper case must take
    // up the same number of bytes.
    ASSERT_EQ(lower.size(), upper.size());
    // A '?' would mean a letter the code page lacks; being below 128, it would also have no entry
    // in the table.
    ASSERT_EQ(lower.find('?'), std::string::npos);
    for (std::size_t i = 0; i < lower.size(); ++i) {
      const auto from = static_cast<std::uint8_t>(lower[i]);
      // Cast to int so that a failure prints numbers rather than raw characters.
      EXPECT_EQ(int(upperOf(*table, from)), int(static_cast<std::uint8_t>(upper[i])))
          << "byte " << int(from);
      // Upper-case letters, and everything else, stay as they are.
      const auto to = static_cast<std::uint8_t>(upper[i]);
      // An upper case may be plain ASCII: in 850, ı maps to I (0x49), which the table does not
      // cover.
      if (to >= 128) {
        EXPECT_EQ(upperOf(*table, to), to);
      }
    }
  }
}

// These bytes have no single upper-case character in code page 437, so each must map to itself: ß
// would need two letters, and the capital of µ is not in the page.
TEST(LinuxCountry, UpperCaseTableLeavesSymbolsAndSharpS) {
  testing::FakeSystem system(Environment{{"DOS_CODEPAGE", "437"}});
  const auto table = LinuxCountry(system).upperCaseTable();
  ASSERT_TRUE(table.has_value());
  for (std::uint8_t byte :
       {0xE1 /* ß */, 0xC4 /* ─ */, 0xB3 /* │ */, 0x9C /* £ */, 0xE6 /* µ */, 0xFF})
    EXPECT_EQ(upperOf(*table, byte), byte) << int(byte);
}

TEST(LinuxCountry, NoUpperCaseTableForAnUnknownCodePage) {
  testing::FakeSystem system(Environment{{"DOS_CODEPAGE", "1250"}});
  EXPECT_FALSE(LinuxCountry(system).upperCaseTable().has_value());
}

// With no DOS_CODEPAGE, country 42 starts in 852 and moves to 850, its currency symbol being
// written anew.
TEST(LinuxCountry, AdoptsACodePageOnlyWhenTheUserNamedNone) {
  testing::FakeSystem usual(testing::FakeSystem::Variables{{"DOS_COUNTRY", "42"}});
  LinuxCountry adopting(usual);
  EXPECT_TRUE(adopting.adoptCodePage(850));
  EXPECT_EQ(adopting.codePage(), 850);
  EXPECT_EQ(adopting.countryInfo().currencySymbol, "Kc");  // č is not in 850

  testing::FakeSystem named(
      testing::FakeSystem::Variables{{"DOS_COUNTRY", "42"}, {"DOS_CODEPAGE", "852"}});
  LinuxCountry keeping(named);
  EXPECT_FALSE(keeping.adoptCodePage(850));
  EXPECT_EQ(keeping.codePage(), 852);
  // Asking for the page already in force succeeds even when the user named it: the result tells
  // whether the program may use that page, not whether anything changed.
  EXPECT_TRUE(keeping.adoptCodePage(852));
}

}  // namespace
}  // namespace tessaryn::platform
