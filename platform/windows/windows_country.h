#pragma once
// The country and code page DOS would report, taken on Windows from the
// user's locale and the OEM code page:
// - DOS_COUNTRY: the DOS country code, with DOS's own data for it (as on
//   Linux); otherwise the locale's country code (the international dialling
//   code, which DOS's country codes are), date order and separators, clock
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

}  // namespace tessaryn::platform
