// The languages the program knows. A language with texts of its own has its
// entry beside them in catalogue_<language>.cc; one whose messages are
// English has it here. A new language is one more entry in the list.

#include <algorithm>
#include <array>
#include <vector>

#include "nls/catalogue_texts.h"

namespace tessaryn {

namespace {

// English messages with a resource language of their own.
constexpr CountryMatch kDutchCountries[] = {{31}};
constexpr KnownLanguage kDutch{1, nullptr, 437, "NL", "NL", false, kDutchCountries};
constexpr CountryMatch kFrenchCountries[] = {{2}, {32}, {33}};
constexpr KnownLanguage kFrench{1, nullptr, 437, "FR", "FR", false, kFrenchCountries};
constexpr CountryMatch kSwedishCountries[] = {{46}};
constexpr KnownLanguage kSwedish{1, nullptr, 437, "SE", "SE", false, kSwedishCountries};
constexpr CountryMatch kDanishCountries[] = {{45}};
constexpr KnownLanguage kDanish{1, nullptr, 437, "DK", "DK", false, kDanishCountries};
// Catalan is named by PMRSC only, and its resource is the default one.
constexpr KnownLanguage kCatalan{1, nullptr, 437, "RSC", "CA", false, {}};

}  // namespace

std::span<const KnownLanguage* const> knownLanguages() {
  static const std::array<const KnownLanguage*, 14> kLanguages = {
      &englishLanguage(),
      &czechLanguage(),
      &germanLanguage(),
      &hungarianLanguage(),
      &norwegianLanguage(),
      &spanishLanguage(),
      &kDutch,
      &kFrench,
      &kSwedish,
      &kDanish,
      &polishLanguage(),
      &russianLanguage(),
      &italianLanguage(),
      &kCatalan,
  };
  return kLanguages;
}

std::span<const CatalogueLanguage> catalogueLanguages() {
  static const std::vector<CatalogueLanguage> kWithTexts = [] {
    std::vector<CatalogueLanguage> withTexts;
    for (const KnownLanguage* language : knownLanguages())
      if (language->texts)
        withTexts.push_back({language->slot, language->texts, language->codePage});
    std::sort(
        withTexts.begin(), withTexts.end(),
        [](const CatalogueLanguage& a, const CatalogueLanguage& b) { return a.slot < b.slot; });
    return withTexts;
  }();
  return kWithTexts;
}

}  // namespace tessaryn
