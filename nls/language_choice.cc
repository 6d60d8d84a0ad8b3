#include "nls/language_choice.h"

#include <optional>

namespace tessaryn {

namespace {

// A language value is either a slot (60 or less), which is also its resource
// number, or ten times the resource number of a language whose messages are
// English (above 60).
constexpr int kLanguageValueLimit = 60;

std::optional<int> languageValueOfCountry(std::uint16_t countryCode, std::string_view keyboardLayout) {
  switch (countryCode) {
    case 1: return 1;
    case 2: return 80;
    case 3: return 6;
    case 7: return 12;
    case 31: return 70;
    case 32: return 80;
    case 33: return 80;
    case 34: return 6;
    case 36: return 4;
    case 39: return 13;
    case 41: return keyboardLayout == "SF" ? 5 : 3;  // French-speaking Swiss keyboard
    case 42: return 2;
    case 43: return 3;
    case 45: return 100;
    case 46: return 90;
    case 47: return 5;
    case 48: return 11;
    case 49: return 3;
    case 52: case 54: case 56: case 57: case 58: return 6;
    case 421: return 2;
    case 593: return 6;
    default: return std::nullopt;
  }
}

// PMRSC names a language exactly, except that CZ and PL count as prefixes
// (CZL, CZK, PLxx).
std::optional<int> languageValueOfPmrsc(std::string_view code) {
  if (code.starts_with("CZ")) return 2;
  if (code.starts_with("PL")) return 11;
  struct Exact { std::string_view code; int value; };
  static constexpr Exact kExact[] = {{"DE", 3},  {"HU", 4},  {"SP", 6},  {"NL", 70},
                                     {"FR", 80}, {"SE", 90}, {"DK", 100}, {"RU", 12},
                                     {"IT", 13}, {"CA", 140}};
  for (const Exact& entry : kExact)
    if (code == entry.code) return entry.value;
  return std::nullopt;
}

std::string resourceCodeOf(int resourceNumber) {
  switch (resourceNumber) {
    case 2: return "CZ";
    case 3: return "DE";
    case 4: return "HU";
    case 5: return "NO";
    case 6: return "SP";
    case 7: return "NL";
    case 8: return "FR";
    case 9: return "SE";
    case 10: return "DK";
    case 11: return "PL";
    case 12: return "RU";
    case 13: return "IT";
    default: return "RSC";
  }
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
  std::optional<int> ofCountry = languageValueOfCountry(countryCode, keyboardLayout);
  choice.tracedCountryCode = ofCountry ? countryCode : 1;
  int value = languageValueOfPmrsc(pmrscCode).value_or(ofCountry.value_or(1));

  int resourceNumber = value;
  if (value > kLanguageValueLimit) {
    resourceNumber = value / 10;
    choice.languageSlot = 1;
  } else {
    choice.languageSlot = value;
  }
  choice.resourceCode = resourceCodeOf(resourceNumber);
  if (choice.resourceCode == "CZ") choice.resourceCode = czechResourceCode(consoleAlphabet());
  return choice;
}

bool storedInLatin2(int languageSlot) {
  return languageSlot == 2 || languageSlot == 4 || languageSlot == 11;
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
