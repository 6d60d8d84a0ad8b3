#pragma once
// The country and code page DOS would report, taken on Windows from the
// user's locale and the OEM code page:
// - DOS_COUNTRY: the DOS country code, with DOS's own data for it (as on
//   Linux); otherwise the DOS country of the user's locale
//   (dosCountryOfLocale), and the locale's date order and separators, clock
//   and currency symbol.
// - DOS_CODEPAGE: the active code page; otherwise the named country's usual
//   one, or without DOS_COUNTRY the OEM code page (the one the console
//   uses), unless the program adopts another for its language.
// - DOS_KEYBOARD: the keyboard driver's two-letter layout; unset: none.

#include <optional>
#include <string>

#include "platform/country.h"
#include "platform/system.h"

namespace tessaryn::platform {

class WindowsCountry final : public Country {
 public:
  explicit WindowsCountry(const System& system);

  CountryInfo countryInfo() const override { return info_; }
  std::uint16_t codePage() const override { return codePage_; }
  std::string keyboardLayout() const override { return keyboardLayout_; }
  std::optional<std::array<std::uint8_t, 128>> upperCaseTable() const override;
  bool adoptCodePage(std::uint16_t codePage) override;

 private:
  std::string currency_, currencyFallback_;  // UTF-8; ASCII
  CountryInfo info_;
  std::uint16_t codePage_ = 437;
  bool codePageNamed_ = false;  // by DOS_CODEPAGE
  std::string keyboardLayout_;
};

// The DOS country of a Windows locale (a name such as "cs-CZ"; empty: the
// user's own): its territory's, as on Linux (dos::dosCountryOfTerritory); for a
// territory DOS has no country for, Windows' country code (the
// international dialling code, which most DOS country codes are), with the
// codes DOS numbered otherwise: 420 (Czech Republic) is 42, the successors
// of Yugoslavia (381 to 389) are its 38, and Windows' 2, all of Canada, is 1
// outside French Canada. nullopt for a locale Windows does not know.
std::optional<std::uint16_t> dosCountryOfLocale(const std::wstring& localeName);

}  // namespace tessaryn::platform
