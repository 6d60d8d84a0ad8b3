/*
 * Pins, row by row, which language slot, resource code and traced country follow from the country
 * code, the keyboard layout and PMRSC. The first test feeds a table through chooseLanguageFor; the
 * other two check which slots use code page 852 and the exact wording of the trace line.
 */
#include "nls/language_choice.h"

#include <gtest/gtest.h>

namespace tessaryn {
namespace {

// The first four fields are the inputs, the last three the expected LanguageChoice. The string
// views point at literals, so a row owns no text.
struct ChoiceCase {
  std::uint16_t country;
  std::string_view layout;
  std::string_view pmrsc;  // as the catalogue hands it over: upper-cased, cut to 4
  // What the callback answers. It shows in the result only for Czech: country 42 gives "CZL" with
  // Latin2, but "RSC" with Pc.
  Alphabet console;
  int slot;
  std::string_view resource;
  // Differs from `country` where the country is not in the table: 358 is traced as 1, even when
  // PMRSC is "IT" and selects slot 13.
  std::uint16_t tracedCountry;
};

TEST(LanguageChoice, CountryKeyboardAndPmrscDecideSlotAndResource) {
  // Rows that differ in one input belong together: 49 alone gives slot 3, 49 with "CZK" gives slot
  // 2, and 49 with "CAN" falls back to slot 3 because only the exact "CA" counts. A new code needs
  // a matching row and a near miss.
  const ChoiceCase cases[] = {
      // The country table alone.
      {49, "", "", Alphabet::Pc, 3, "DE", 49},
      {43, "", "", Alphabet::Pc, 3, "DE", 43},
      {33, "", "", Alphabet::Pc, 1, "FR", 33},
      {2, "", "", Alphabet::Pc, 1, "FR", 2},
      {46, "", "", Alphabet::Pc, 1, "SE", 46},
      {45, "", "", Alphabet::Pc, 1, "DK", 45},
      {31, "", "", Alphabet::Pc, 1, "NL", 31},
      {36, "", "", Alphabet::Latin2, 4, "HU", 36},
      {47, "", "", Alphabet::Pc, 5, "NO", 47},
      {34, "", "", Alphabet::Pc, 6, "SP", 34},
      {593, "", "", Alphabet::Pc, 6, "SP", 593},
      {48, "", "", Alphabet::Mazovia, 11, "PL", 48},
      {7, "", "", Alphabet::Ascii, 12, "RU", 7},
      {39, "", "", Alphabet::Pc, 13, "IT", 39},
      {1, "", "", Alphabet::Pc, 1, "RSC", 1},
      // Czech: the resource follows the console alphabet.
      {42, "", "", Alphabet::Latin2, 2, "CZL", 42},
      {421, "", "", Alphabet::Kamenicky, 2, "CZK", 421},
      {42, "", "", Alphabet::Pc, 2, "RSC", 42},
      // Switzerland: the keyboard layout tells French from German.
      {41, "SF", "", Alphabet::Pc, 5, "NO", 41},
      {41, "SG", "", Alphabet::Pc, 3, "DE", 41},
      {41, "", "", Alphabet::Pc, 3, "DE", 41},
      // Countries not in the table are English and traced as 1.
      {358, "", "", Alphabet::Pc, 1, "RSC", 1},
      {0, "", "", Alphabet::None, 1, "RSC", 1},
      // PMRSC overrides the country; the traced country stays the real one.
      {49, "", "CA", Alphabet::Pc, 1, "RSC", 49},
      {1, "", "NL", Alphabet::Pc, 1, "NL", 1},
      {1, "", "FR", Alphabet::Pc, 1, "FR", 1},
      {1, "", "DE", Alphabet::Pc, 3, "DE", 1},
      {1, "", "HU", Alphabet::Pc, 4, "HU", 1},
      {1, "", "SP", Alphabet::Pc, 6, "SP", 1},
      {1, "", "SE", Alphabet::Pc, 1, "SE", 1},
      {1, "", "DK", Alphabet::Pc, 1, "DK", 1},
      {1, "", "RU", Alphabet::Pc, 12, "RU", 1},
      {1, "", "IT", Alphabet::Pc, 13, "IT", 1},
      {358, "", "IT", Alphabet::Pc, 13, "IT", 1},
      // CZ and PL are prefixes; every other code must match exactly.
      {49, "", "CZK", Alphabet::Latin2, 2, "CZL", 49},
      {49, "", "CZK", Alphabet::Kamenicky, 2, "CZK", 49},
      {49, "", "CZL", Alphabet::Pc, 2, "RSC", 49},
      {1, "", "PLXY", Alphabet::Pc, 11, "PL", 1},
      {1, "", "DEU", Alphabet::Pc, 1, "RSC", 1},
      {36, "", "DEU", Alphabet::Pc, 4, "HU", 36},
      {49, "", "CAN", Alphabet::Pc, 3, "DE", 49},
      {49, "", "NO", Alphabet::Pc, 3, "DE", 49},
  };
  for (const ChoiceCase& c : cases) {
    // Many rows expect the same slot and resource, so a failure is told apart by its inputs, not
    // by its expected values.
    SCOPED_TRACE(testing::Message() << "country " << c.country << " layout '" << c.layout
                                    << "' PMRSC '" << c.pmrsc << "'");
    // The lambda holds a reference to the row, which stays alive for the whole call.
    LanguageChoice choice =
        chooseLanguageFor(c.country, c.layout, c.pmrsc, [&c] { return c.console; });
    EXPECT_EQ(choice.languageSlot, c.slot);
    EXPECT_EQ(choice.resourceCode, c.resource);
    EXPECT_EQ(choice.tracedCountryCode, c.tracedCountry);
  }
}

TEST(LanguageChoice, OnlyCzechHungarianAndPolishAreStoredInLatin2) {
  // Runs over 7 to 10 as well, although no language is chosen there, so that these slots too must
  // answer false. Slots 2, 4 and 11 are the ones the table above gives for CZ, HU and PL.
  for (int slot = 1; slot <= 13; ++slot)
    EXPECT_EQ(storedInLatin2(slot), slot == 2 || slot == 4 || slot == 11) << "slot " << slot;
}

TEST(LanguageChoice, TraceLineNamesEveryInputInDecimal) {
  EXPECT_EQ(languageTraceLine(421, 852, "CZK", 2),
            "# CountryCode=421 CodePage=852 PMRSC=CZK LangVersion=2");
  // An unset PMRSC keeps its label with nothing after the equals sign, so the line has the same
  // four fields in either case.
  EXPECT_EQ(languageTraceLine(1, 437, "", 1), "# CountryCode=1 CodePage=437 PMRSC= LangVersion=1");
}

}  // namespace
}  // namespace tessaryn
