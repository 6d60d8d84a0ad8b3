#pragma once
// The country, code page and keyboard layout DOS would report, taken on
// Linux from the environment:
// - DOS_COUNTRY: the DOS country code (a decimal number); when it is unset
//   or not a number, the territory of the locale (LC_ALL, LC_MESSAGES, LANG:
//   the first that is set and not empty) names it; C, POSIX and a locale
//   naming nothing known give 1.
// - DOS_CODEPAGE: the active code page; otherwise the country's usual one,
//   unless the program adopts another for the language it chose.
// - DOS_KEYBOARD: the keyboard driver's two-letter layout; unset: no driver.
// Date order, separators, clock and currency come from a built-in table of
// DOS's own country data; a country code it lacks keeps its number and gets
// the United States' data.

#include <optional>

#include "platform/country.h"
#include "platform/system.h"

namespace tessaryn::platform {

class LinuxCountry final : public Country {
 public:
  // Reads the environment once.
  explicit LinuxCountry(const System& system);

  CountryInfo countryInfo() const override { return info_; }
  std::uint16_t codePage() const override { return codePage_; }
  std::string keyboardLayout() const override { return keyboardLayout_; }
  // Derived from Unicode case mapping through the code page's table: a byte
  // whose character has an upper case in the same code page maps to that
  // byte, every other byte to itself. nullopt for a code page without a table.
  std::optional<std::array<std::uint8_t, 128>> upperCaseTable() const override;
  // Without DOS_CODEPAGE the country's usual code page gives way; the
  // currency symbol is then written in the new one.
  bool adoptCodePage(std::uint16_t codePage) override;

 private:
  std::string currency_, currencyFallback_;  // UTF-8; ASCII
  CountryInfo info_;
  std::uint16_t codePage_ = 437;
  bool codePageNamed_ = false;  // by DOS_CODEPAGE
  std::string keyboardLayout_;
};

// The DOS country code a locale name such as "de_DE.UTF-8" stands for:
// taken from its territory; nullopt for C, POSIX and anything unknown.
std::optional<std::uint16_t> countryCodeOfLocale(std::string_view locale);

}  // namespace tessaryn::platform
