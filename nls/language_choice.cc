/*
 * Turns the country code, keyboard layout and PMRSC into a message slot and a resource code by
 * searching the list of known languages. PMRSC is tried first, then the country, then English. The
 * Czech resource code is settled last, from the console alphabet. Two helpers look up a slot's
 * storage code page and write the choice as a trace line.
 */
#include "nls/language_choice.h"

#include "nls/catalogue_texts.h"

namespace tessaryn {

namespace {

// The language a country chooses; a match on the keyboard layout comes
// before one for any layout.
const KnownLanguage* languageOfCountry(std::uint16_t countryCode, std::string_view keyboardLayout) {
  // Holds the first entry that accepts any layout while the scan goes on, since a later language
  // may still match the layout exactly.
  const KnownLanguage* anyLayout = nullptr;
  for (const KnownLanguage* language : knownLanguages()) {
    for (const CountryMatch& match : language->countries) {
      if (match.country != countryCode) continue;
      if (match.keyboardLayout.empty()) {
        if (!anyLayout) anyLayout = language;
      } else if (match.keyboardLayout == keyboardLayout) {
        return language;
      }
    }
  }
  return anyLayout;
}

// PMRSC names a language exactly, or by its prefix where the language says
// so (CZL, CZK, PLxx).
const KnownLanguage* languageOfPmrsc(std::string_view code) {
  for (const KnownLanguage* language : knownLanguages()) {
    // An empty `pmrsc` would equal an unset PMRSC, so such a language would be chosen whenever
    // PMRSC is missing.
    if (language->pmrsc.empty()) continue;
    // With prefix "PL", "PLXY" matches; "DEU" does not match the exact "DE".
    if (language->pmrscIsPrefix ? code.starts_with(language->pmrsc) : code == language->pmrsc)
      return language;
  }
  return nullptr;
}

// The Czech resource exists for two console encodings.
std::string czechResourceCode(Alphabet consoleAlphabet) {
  switch (consoleAlphabet) {
    case Alphabet::Latin2: return "CZL";
    case Alphabet::Kamenicky: return "CZK";
    default: return "RSC";
  }
}

}  // namespace

LanguageChoice chooseLanguageFor(std::uint16_t countryCode, std::string_view keyboardLayout,
                                 std::string_view pmrscCode,
                                 const std::function<Alphabet()>& consoleAlphabet) {
  LanguageChoice choice;
  const KnownLanguage* ofCountry = languageOfCountry(countryCode, keyboardLayout);
  // Follows the country even when PMRSC decides the language: country 358 with PMRSC "IT" gives
  // slot 13 but is traced as 1.
  choice.tracedCountryCode = ofCountry ? countryCode : 1;
  const KnownLanguage* chosen = languageOfPmrsc(pmrscCode);
  if (!chosen) chosen = ofCountry;
  if (!chosen) chosen = &englishLanguage();
  choice.languageSlot = chosen->slot;
  choice.resourceCode = std::string(chosen->resourceCode);
  // "CZ" only marks the Czech entry and is replaced here. The console decides, not the ending of
  // PMRSC: "CZK" on a Latin-2 console gives "CZL".
  if (choice.resourceCode == "CZ") choice.resourceCode = czechResourceCode(consoleAlphabet());
  return choice;
}

bool storedInLatin2(int languageSlot) {
  // Slots without texts are not in this list and end in false.
  for (const CatalogueLanguage& language : catalogueLanguages())
    if (language.slot == languageSlot) return language.codePage == 852;
  return false;
}

std::string languageTraceLine(std::uint16_t tracedCountryCode, std::uint16_t codePage,
                              std::string_view pmrscCode, int languageSlot) {
  std::string line = "# CountryCode=" + std::to_string(tracedCountryCode);
  line += " CodePage=" + std::to_string(codePage);
  line += " PMRSC=";
  line += pmrscCode;
  line += " LangVersion=" + std::to_string(languageSlot);
  return line;
}

}  // namespace tessaryn
