#pragma once
// DOS's own country data, as COUNTRY.SYS gives it: what both platforms use
// for a country named by DOS_COUNTRY, and Linux for the country of its
// locale.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaryn::dos {

struct CountryData {
  std::uint16_t code;
  std::uint16_t dateFormat;  // 0 m-d-y, 1 d-m-y, 2 y-m-d
  const char* dateSeparator;
  const char* timeSeparator;
  bool clock24;
  const char* currency;          // UTF-8, written in the active code page
  const char* currencyFallback;  // ASCII, when that code page lacks a character
  std::uint16_t codePage;        // the country's usual DOS code page
};

// The country's data; nullptr for a code DOS does not know.
const CountryData* dosCountryData(std::uint16_t code);

// The DOS country of a locale's territory (its ISO 3166 code, in either
// case) and language (ISO 639): the territory's own DOS country, 3 for Latin
// America, 2 for French Canada only; nullopt for a territory DOS has no
// country for (English Canada among them).
std::optional<std::uint16_t> dosCountryOfTerritory(std::string_view language,
                                                   std::string_view territory);

// A decimal number from 0 to 65535, blanks around it allowed (DOS_COUNTRY,
// DOS_CODEPAGE); nullopt for anything else.
std::optional<std::uint16_t> countryNumber(std::string_view text);

// The country's currency symbol in `codePage`; its ASCII fallback when the
// code page lacks one of its characters.
std::string currencyInCodePage(const char* currency, const char* fallback, std::uint16_t codePage);

// The upper-case forms of the characters 128 to 255 of `codePage` (DOS
// function 65h, subfunction 2), derived from Unicode case mapping through the
// code page's table: a byte whose character has an upper case in the same
// code page maps to that byte, every other byte to itself. nullopt for a code
// page without a table.
std::optional<std::array<std::uint8_t, 128>> upperCaseTableOf(std::uint16_t codePage);

}  // namespace tessaryn::dos
