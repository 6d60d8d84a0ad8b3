/*
 * Derives the DOS country settings, code page and keyboard layout from environment variables. The
 * constructor settles the country number first, takes its data as defaults, and then lets the more
 * specific variables override them. Later a caller may offer another code page, which is taken
 * only if the environment named none.
 */
#include "platform/linux/linux_country.h"

#include <string_view>

#include "dos/code_pages.h"
#include "dos/dos_path.h"
#include "dos/dos_countries.h"
#include "platform/host_country.h"

namespace tessaryn::platform {

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::optional<std::string> nonEmpty(const System& system, std::string_view name) {
  auto value = system.environment(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

// A DOS_COUNTRY that gives no number falls through to the locale. There the first non-empty
// variable decides alone: LC_ALL=C yields 1 even when LANG is cs_CZ.UTF-8.
std::uint16_t countryCodeOfEnvironment(const System& system) {
  if (auto variable = system.environment("DOS_COUNTRY"))
    if (auto code = dos::countryNumber(*variable)) return *code;
  for (std::string_view name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (auto locale = nonEmpty(system, name)) return countryCodeOfLocale(*locale).value_or(1);
  return 1;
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
  return dos::dosCountryOfTerritory(language, territory);
}

LinuxCountry::LinuxCountry(const System& system) {
  const std::uint16_t code = countryCodeOfEnvironment(system);
  // A country DOS does not know keeps its number with the United States' data.
  const dos::CountryData* data = dos::dosCountryData(code);
  if (!data) data = dos::dosCountryData(1);

  currency_ = data->currency;
  currencyFallback_ = data->currencyFallback;
  codePage_ = data->codePage;
  // Settled before the currency symbol below, which is encoded in this page. Zero does not count
  // as a page.
  if (auto variable = system.environment("DOS_CODEPAGE"))
    if (auto page = dos::countryNumber(*variable); page && *page != 0) {
      codePage_ = *page;
      codePageNamed_ = true;
    }

  info_.countryCode = code;
  info_.dateFormat = data->dateFormat;
  info_.dateSeparator = data->dateSeparator;
  info_.timeSeparator = data->timeSeparator;
  info_.timeFormat = data->clock24 ? 1 : 0;
  info_.currencySymbol = dos::currencyInCodePage(data->currency, data->currencyFallback, codePage_);

  if (auto layout = system.environment("DOS_KEYBOARD");
      layout && layout->size() >= 2 && isAsciiLetter((*layout)[0]) && isAsciiLetter((*layout)[1]))
    keyboardLayout_ = dos::upperAscii(layout->substr(0, 2));
}

// Returns whether the given page is now in force; a page named by the environment stays, so a
// different one gives false.
bool LinuxCountry::adoptCodePage(std::uint16_t codePage) {
  if (!codePageNamed_) {
    codePage_ = codePage;
    // The null character marks what the page cannot encode; finding one selects the fallback
    // symbol.
    const std::string encoded = dos::encodeFromUtf8(currency_, codePage_, '\0');
    info_.currencySymbol = encoded.find('\0') == std::string::npos ? encoded : currencyFallback_;
  }
  return codePage_ == codePage;
}

std::optional<std::array<std::uint8_t, 128>> LinuxCountry::upperCaseTable() const {
  // Looked up at each call, so the table follows an adopted page.
  return dos::upperCaseTableOf(codePage_);
}

}  // namespace tessaryn::platform

namespace tessaryn::platform {

std::unique_ptr<Country> hostCountry(const System& system) {
  return std::make_unique<LinuxCountry>(system);
}

}  // namespace tessaryn::platform
