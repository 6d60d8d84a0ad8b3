#pragma once
// The choice of the message language and of the resource language code,
// from the DOS country code, the keyboard layout and the PMRSC setting.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "nls/nls.h"

namespace tessaryn {

struct LanguageChoice {
  int languageSlot = 1;                 // 1 to 13; never 7 to 10
  std::string resourceCode = "RSC";     // the resource language code
  std::uint16_t tracedCountryCode = 1;  // the country code, or 1 when not known
};

// `pmrscCode` is PMRSC already upper-cased and cut to 4 characters (empty when
// unset). `consoleAlphabet` is asked only to refine the Czech resource code.
LanguageChoice chooseLanguageFor(std::uint16_t countryCode, std::string_view keyboardLayout,
                                 std::string_view pmrscCode,
                                 const std::function<Alphabet()>& consoleAlphabet);

// Czech, Hungarian and Polish texts are stored in code page 852.
bool storedInLatin2(int languageSlot);

// "# CountryCode=.. CodePage=.. PMRSC=.. LangVersion=..".
std::string languageTraceLine(std::uint16_t tracedCountryCode, std::uint16_t codePage,
                              std::string_view pmrscCode, int languageSlot);

}  // namespace tessaryn
