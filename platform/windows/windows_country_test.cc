// The DOS country of Windows' own locales, through Windows' locale data
// (GetLocaleInfoEx), for a locale of every language the program has and for
// every country whose Windows code differs from the DOS one.

#include "platform/windows/windows_country.h"

#include <gtest/gtest.h>

#include "platform/windows/wide_text.h"

namespace tessaryn::platform {
namespace {

TEST(WindowsCountry, LocalesGiveTheDosCountriesOfTheLanguageTable) {
  struct Case {
    const char* locale;
    std::uint16_t expected;
  } cases[] = {
      // One or more locales of each language, by the countries that choose it.
      {"en-US", 1},
      {"cs-CZ", 42},
      {"sk-SK", 421},
      {"de-DE", 49},
      {"de-AT", 43},
      {"de-CH", 41},
      {"hu-HU", 36},
      {"nb-NO", 47},
      {"nn-NO", 47},
      {"es-ES", 34},
      {"es-MX", 52},
      {"es-AR", 54},
      {"es-CL", 56},
      {"es-CO", 57},
      {"es-VE", 58},
      {"es-EC", 593},
      {"es-PE", 3},
      {"es-UY", 3},
      {"es-419", 3},
      {"nl-NL", 31},
      {"fr-FR", 33},
      {"fr-BE", 32},
      {"nl-BE", 32},
      {"fr-CA", 2},
      {"sv-SE", 46},
      {"da-DK", 45},
      {"pl-PL", 48},
      {"ru-RU", 7},
      {"it-IT", 39},
      {"ca-ES", 34},
      // Windows numbers these otherwise than DOS did.
      {"en-CA", 1},
      {"hr-HR", 38},
      {"sl-SI", 38},
      {"sr-Latn-RS", 38},
      {"sr-Cyrl-RS", 38},
      {"sr-Latn-ME", 38},
      {"bs-Latn-BA", 38},
      {"mk-MK", 38},
      // Countries DOS numbered as Windows does, with no language of their own.
      {"en-GB", 44},
      {"pt-PT", 351},
      {"fi-FI", 358},
      {"ja-JP", 81},
      {"el-GR", 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(dosCountryOfLocale(wideOf(c.locale)), c.expected);
  }
}

TEST(WindowsCountry, UnknownLocaleHasNoCountry) {
  EXPECT_EQ(dosCountryOfLocale(L"xx-QQ"), std::nullopt);
}

}  // namespace
}  // namespace tessaryn::platform
