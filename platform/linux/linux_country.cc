#include "platform/linux/linux_country.h"

#include <charconv>
#include <string_view>

#include "dos/code_pages.h"
#include "dos/dos_path.h"
#include "dos/unicode_case.h"

namespace tessaryn::platform {

namespace {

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

// Modelled on the country data DOS loads from COUNTRY.SYS. Where the usual
// code page is one the console cannot transcode (863, 860) the table names
// 850 instead, so that line drawing and accents still reach the terminal.
constexpr CountryData kCountries[] = {
    {1, 0, "/", ":", false, "$", "$", 437},            // United States
    {2, 2, "-", ":", true, "$", "$", 850},             // Canada (French)
    {3, 1, "/", ":", true, "$", "$", 850},             // Latin America
    {7, 1, ".", ":", true, "р.", "R", 866},            // Russia
    {31, 1, "-", ":", true, "ƒ", "f", 850},            // Netherlands
    {32, 1, "/", ":", true, "BF", "BF", 850},          // Belgium
    {33, 1, ".", ":", true, "F", "F", 850},            // France
    {34, 1, "/", ":", true, "₧", "Pts", 850},          // Spain
    {36, 2, ".", ":", true, "Ft", "Ft", 852},          // Hungary
    {39, 1, "/", ".", true, "Lit.", "Lit.", 850},      // Italy
    {41, 1, ".", ":", true, "Fr.", "Fr.", 850},        // Switzerland
    {42, 1, ".", ":", true, "Kč", "Kc", 852},          // Czech Republic
    {43, 1, ".", ":", true, "S", "S", 850},            // Austria
    {44, 1, "/", ":", true, "£", "L", 850},            // United Kingdom
    {45, 1, "-", ".", true, "kr", "kr", 850},          // Denmark
    {46, 2, "-", ".", true, "Kr", "Kr", 850},          // Sweden
    {47, 1, ".", ":", true, "Kr", "Kr", 865},          // Norway
    {48, 2, "-", ":", true, "zł", "zl", 852},          // Poland
    {49, 1, ".", ":", true, "DM", "DM", 850},          // Germany
    {52, 1, "/", ":", false, "$", "$", 850},           // Mexico
    {54, 1, "/", ":", true, "$", "$", 850},            // Argentina
    {55, 1, "/", ":", true, "Cr$", "Cr$", 850},        // Brazil
    {56, 1, "/", ":", true, "$", "$", 850},            // Chile
    {57, 1, "/", ":", true, "C$", "C$", 850},          // Colombia
    {58, 1, "/", ":", true, "Bs.", "Bs.", 850},        // Venezuela
    {61, 1, "-", ":", false, "$", "$", 437},           // Australia
    {351, 1, "-", ":", true, "Esc.", "Esc.", 850},     // Portugal
    {353, 1, "/", ":", true, "£", "L", 850},           // Ireland
    {358, 1, ".", ".", true, "mk", "mk", 850},         // Finland
    {421, 1, ".", ":", true, "Sk", "Sk", 852},         // Slovakia
    {593, 1, "/", ":", true, "$", "$", 850},           // Ecuador
};

// Country codes of locale territories (ISO 3166 two-letter codes).
struct TerritoryCode {
  std::string_view territory;
  std::uint16_t code;
};

constexpr TerritoryCode kTerritories[] = {
    {"US", 1},   {"RU", 7},   {"NL", 31},  {"BE", 32},  {"FR", 33},  {"ES", 34},  {"HU", 36},
    {"IT", 39},  {"CH", 41},  {"CZ", 42},  {"AT", 43},  {"GB", 44},  {"DK", 45},  {"SE", 46},
    {"NO", 47},  {"PL", 48},  {"DE", 49},  {"MX", 52},  {"AR", 54},  {"BR", 55},  {"CL", 56},
    {"CO", 57},  {"VE", 58},  {"AU", 61},  {"PT", 351}, {"IE", 353}, {"FI", 358}, {"SK", 421},
    {"EC", 593}, {"PE", 3},   {"UY", 3},   {"PY", 3},   {"BO", 3},   {"CR", 3},   {"GT", 3},
    {"HN", 3},   {"NI", 3},   {"PA", 3},   {"SV", 3},   {"DO", 3},   {"CU", 3},   {"PR", 3},
};

const CountryData* countryData(std::uint16_t code) {
  for (const CountryData& data : kCountries)
    if (data.code == code) return &data;
  return nullptr;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A decimal number from 0 to 65535, blanks around it allowed.
std::optional<std::uint16_t> number16(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  std::uint16_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

std::optional<std::string> nonEmpty(const System& system, std::string_view name) {
  auto value = system.environment(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

std::uint16_t countryCodeOfEnvironment(const System& system) {
  if (auto variable = system.environment("DOS_COUNTRY"))
    if (auto code = number16(*variable)) return *code;
  for (std::string_view name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (auto locale = nonEmpty(system, name)) return countryCodeOfLocale(*locale).value_or(1);
  return 1;
}

std::string currencyIn(const CountryData& data, std::uint16_t codePage) {
  // Any character the code page lacks becomes a zero byte, which a currency
  // symbol never holds.
  const std::string encoded = dos::encodeFromUtf8(data.currency, codePage, '\0');
  return encoded.find('\0') == std::string::npos ? encoded : data.currencyFallback;
}

}  // namespace

std::optional<std::uint16_t> countryCodeOfLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]
  locale = locale.substr(0, locale.find_first_of(".@"));
  const std::size_t underscore = locale.find('_');
  if (underscore == std::string_view::npos) return std::nullopt;
  const std::string_view language = locale.substr(0, underscore);
  const std::string_view territory = locale.substr(underscore + 1);
  if (territory.size() != 2) return std::nullopt;
  const std::string upper = dos::upperAscii(territory);
  // Only French Canada has a DOS country of its own.
  if (upper == "CA") return language == "fr" ? std::optional<std::uint16_t>(2) : std::nullopt;
  for (const TerritoryCode& entry : kTerritories)
    if (entry.territory == upper) return entry.code;
  return std::nullopt;
}

LinuxCountry::LinuxCountry(const System& system) {
  const std::uint16_t code = countryCodeOfEnvironment(system);
  // A country DOS does not know keeps its number with the United States' data.
  const CountryData* data = countryData(code);
  if (!data) data = countryData(1);

  currency_ = data->currency;
  currencyFallback_ = data->currencyFallback;
  codePage_ = data->codePage;
  if (auto variable = system.environment("DOS_CODEPAGE"))
    if (auto page = number16(*variable); page && *page != 0) {
      codePage_ = *page;
      codePageNamed_ = true;
    }

  info_.countryCode = code;
  info_.dateFormat = data->dateFormat;
  info_.dateSeparator = data->dateSeparator;
  info_.timeSeparator = data->timeSeparator;
  info_.timeFormat = data->clock24 ? 1 : 0;
  info_.currencySymbol = currencyIn(*data, codePage_);

  if (auto layout = system.environment("DOS_KEYBOARD");
      layout && layout->size() >= 2 && isAsciiLetter((*layout)[0]) && isAsciiLetter((*layout)[1]))
    keyboardLayout_ = dos::upperAscii(layout->substr(0, 2));
}

bool LinuxCountry::adoptCodePage(std::uint16_t codePage) {
  if (!codePageNamed_) {
    codePage_ = codePage;
    const std::string encoded = dos::encodeFromUtf8(currency_, codePage_, '\0');
    info_.currencySymbol =
        encoded.find('\0') == std::string::npos ? encoded : currencyFallback_;
  }
  return codePage_ == codePage;
}

std::optional<std::array<std::uint8_t, 128>> LinuxCountry::upperCaseTable() const {
  if (!dos::codePageTable(codePage_)) return std::nullopt;
  std::array<std::uint8_t, 128> table{};
  for (std::size_t i = 0; i < table.size(); ++i)
    table[i] = dos::upperCaseByte(static_cast<std::uint8_t>(128 + i), codePage_);
  return table;
}

}  // namespace tessaryn::platform
