#include "dos/dos_countries.h"

#include <charconv>

#include "dos/code_pages.h"
#include "dos/dos_path.h"
#include "dos/unicode_case.h"

namespace tessaryn::dos {

namespace {

// Modelled on the country data DOS loads from COUNTRY.SYS. Where the usual
// code page is one the console cannot transcode (863, 860) the table names
// 850 instead, so that line drawing and accents still reach the terminal.
constexpr CountryData kCountries[] = {
    {1, 0, "/", ":", false, "$", "$", 437},         // United States
    {2, 2, "-", ":", true, "$", "$", 850},          // Canada (French)
    {3, 1, "/", ":", true, "$", "$", 850},          // Latin America
    {7, 1, ".", ":", true, "р.", "R", 866},         // Russia
    {31, 1, "-", ":", true, "ƒ", "f", 850},         // Netherlands
    {32, 1, "/", ":", true, "BF", "BF", 850},       // Belgium
    {33, 1, ".", ":", true, "F", "F", 850},         // France
    {34, 1, "/", ":", true, "₧", "Pts", 850},       // Spain
    {36, 2, ".", ":", true, "Ft", "Ft", 852},       // Hungary
    {39, 1, "/", ".", true, "Lit.", "Lit.", 850},   // Italy
    {41, 1, ".", ":", true, "Fr.", "Fr.", 850},     // Switzerland
    {42, 1, ".", ":", true, "Kč", "Kc", 852},       // Czech Republic
    {43, 1, ".", ":", true, "S", "S", 850},         // Austria
    {44, 1, "/", ":", true, "£", "L", 850},         // United Kingdom
    {45, 1, "-", ".", true, "kr", "kr", 850},       // Denmark
    {46, 2, "-", ".", true, "Kr", "Kr", 850},       // Sweden
    {47, 1, ".", ":", true, "Kr", "Kr", 865},       // Norway
    {48, 2, "-", ":", true, "zł", "zl", 852},       // Poland
    {49, 1, ".", ":", true, "DM", "DM", 850},       // Germany
    {52, 1, "/", ":", false, "$", "$", 850},        // Mexico
    {54, 1, "/", ":", true, "$", "$", 850},         // Argentina
    {55, 1, "/", ":", true, "Cr$", "Cr$", 850},     // Brazil
    {56, 1, "/", ":", true, "$", "$", 850},         // Chile
    {57, 1, "/", ":", true, "C$", "C$", 850},       // Colombia
    {58, 1, "/", ":", true, "Bs.", "Bs.", 850},     // Venezuela
    {61, 1, "-", ":", false, "$", "$", 437},        // Australia
    {351, 1, "-", ":", true, "Esc.", "Esc.", 850},  // Portugal
    {353, 1, "/", ":", true, "£", "L", 850},        // Ireland
    {358, 1, ".", ".", true, "mk", "mk", 850},      // Finland
    {421, 1, ".", ":", true, "Sk", "Sk", 852},      // Slovakia
    {593, 1, "/", ":", true, "$", "$", 850},        // Ecuador
};

// The DOS countries of locale territories (ISO 3166 two-letter codes).
struct TerritoryCode {
  std::string_view territory;
  std::uint16_t code;
};

constexpr TerritoryCode kTerritories[] = {
    {"US", 1},   {"RU", 7},  {"NL", 31}, {"BE", 32},  {"FR", 33},  {"ES", 34},  {"HU", 36},
    {"IT", 39},  {"CH", 41}, {"CZ", 42}, {"AT", 43},  {"GB", 44},  {"DK", 45},  {"SE", 46},
    {"NO", 47},  {"PL", 48}, {"DE", 49}, {"MX", 52},  {"AR", 54},  {"BR", 55},  {"CL", 56},
    {"CO", 57},  {"VE", 58}, {"AU", 61}, {"PT", 351}, {"IE", 353}, {"FI", 358}, {"SK", 421},
    {"EC", 593}, {"PE", 3},  {"UY", 3},  {"PY", 3},   {"BO", 3},   {"CR", 3},   {"GT", 3},
    {"HN", 3},   {"NI", 3},  {"PA", 3},  {"SV", 3},   {"DO", 3},   {"CU", 3},   {"PR", 3},
    {"419", 3},  // Latin America as a whole (UN M.49), as Windows names es-419
};

}  // namespace

std::optional<std::uint16_t> dosCountryOfTerritory(std::string_view language,
                                                   std::string_view territory) {
  const std::string upper = upperAscii(territory);
  // Only French Canada has a DOS country of its own.
  if (upper == "CA") return language == "fr" ? std::optional<std::uint16_t>(2) : std::nullopt;
  for (const TerritoryCode& entry : kTerritories)
    if (entry.territory == upper) return entry.code;
  return std::nullopt;
}

const CountryData* dosCountryData(std::uint16_t code) {
  for (const CountryData& data : kCountries)
    if (data.code == code) return &data;
  return nullptr;
}

// A decimal number from 0 to 65535, blanks around it allowed.
std::optional<std::uint16_t> countryNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::uint16_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::string currencyInCodePage(const char* currency, const char* fallback, std::uint16_t codePage) {
  // Any character the code page lacks becomes a zero byte, which a currency
  // symbol never holds.
  const std::string encoded = encodeFromUtf8(currency, codePage, '\0');
  return encoded.find('\0') == std::string::npos ? encoded : fallback;
}

std::optional<std::array<std::uint8_t, 128>> upperCaseTableOf(std::uint16_t codePage) {
  if (!codePageTable(codePage)) return std::nullopt;
  std::array<std::uint8_t, 128> table{};
  for (std::size_t i = 0; i < table.size(); ++i)
    table[i] = upperCaseByte(static_cast<std::uint8_t>(128 + i), codePage);
  return table;
}

}  // namespace tessaryn::dos
