/*
 * Settles the country data once, in the constructor, and answers later queries from the stored
 * fields. The order there matters: first the country, then the code page, then the currency
 * symbol, which is encoded in that page. The currency text stays in UTF-8 beside it, so adopting
 * another code page can encode it afresh. The locale helpers return an empty string for a setting
 * Windows lacks, and each caller picks its own default.
 */
#include "platform/windows/windows_country.h"

#include <windows.h>

#include "dos/dos_path.h"
#include "dos/dos_countries.h"
#include "platform/host_country.h"
#include "platform/windows/wide_text.h"

namespace tessaryn::platform {

namespace {

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// One of the user's locale settings, as UTF-8; empty when Windows has none.
std::string localeText(LCTYPE type) {
  wchar_t buffer[64];
  const int length = GetLocaleInfoW(LOCALE_USER_DEFAULT, type, buffer, 64);
  // The length counts the closing null: 0 is a failure and 1 an empty setting, so both give an
  // empty string.
  if (length <= 1) return {};
  return utf8Of(std::wstring_view(buffer, static_cast<std::size_t>(length - 1)));
}

std::optional<std::uint16_t> localeNumber(LCTYPE type) {
  return dos::countryNumber(localeText(type));
}

// One setting of the named locale, as UTF-8; empty when Windows has none.
std::string namedLocaleText(const std::wstring& localeName, LCTYPE type) {
  wchar_t buffer[64];
  // A null-like default stands in for an empty name here, since an empty string would mean the
  // invariant locale to Windows, not the user's.
  const int length = GetLocaleInfoEx(
      localeName.empty() ? LOCALE_NAME_USER_DEFAULT : localeName.c_str(), type, buffer, 64);
  if (length <= 1) return {};
  return utf8Of(std::wstring_view(buffer, static_cast<std::size_t>(length - 1)));
}

// Windows' country codes that DOS numbered otherwise.
std::uint16_t dosCountryOfDiallingCode(std::uint16_t code) {
  if (code == 420) return 42;
  // 384 and 388 lie inside the range but are no successors, so they pass through unchanged; 385
  // becomes 38.
  if (code >= 381 && code <= 389 && code != 384 && code != 388) return 38;
  if (code == 2) return 1;  // French Canada had its territory's country already
  return code;
}

}  // namespace

std::optional<std::uint16_t> dosCountryOfLocale(const std::wstring& localeName) {
  // Read first because a locale Windows does not know has no dialling code, which ends the lookup
  // before the territory is tried.
  const std::optional<std::uint16_t> dialling =
      dos::countryNumber(namedLocaleText(localeName, LOCALE_ICOUNTRY));
  if (!dialling) return std::nullopt;
  if (auto code = dos::dosCountryOfTerritory(namedLocaleText(localeName, LOCALE_SISO639LANGNAME),
                                             namedLocaleText(localeName, LOCALE_SISO3166CTRYNAME)))
    return code;
  return dosCountryOfDiallingCode(*dialling);
}

WindowsCountry::WindowsCountry(const System& system) {
  std::optional<std::uint16_t> named;
  if (auto variable = system.environment("DOS_COUNTRY")) named = dos::countryNumber(*variable);
  if (named) {
    // A country DOS does not know keeps its number with the United States' data.
    const dos::CountryData* data = dos::dosCountryData(*named);
    // Only the data falls back to country 1; the code page chosen below is then 437.
    if (!data) data = dos::dosCountryData(1);
    info_.countryCode = *named;
    info_.dateFormat = data->dateFormat;
    info_.dateSeparator = data->dateSeparator;
    info_.timeSeparator = data->timeSeparator;
    info_.timeFormat = data->clock24 ? 1 : 0;
    currency_ = data->currency;
    currencyFallback_ = data->currencyFallback;
  } else {
    info_.countryCode = dosCountryOfLocale({}).value_or(1);
    // Windows and DOS number the date orders alike: 0 month first, 1 day first, 2 year first. A
    // missing setting gives 0 and a larger one is held to 2.
    info_.dateFormat = std::min<std::uint16_t>(localeNumber(LOCALE_IDATE).value_or(0), 2);
    const std::string dateSeparator = localeText(LOCALE_SDATE);
    const std::string timeSeparator = localeText(LOCALE_STIME);
    // Only the first byte is kept, so ". " becomes "."; an empty setting leaves the default of
    // info_ in place.
    if (!dateSeparator.empty()) info_.dateSeparator = dateSeparator.substr(0, 1);
    if (!timeSeparator.empty()) info_.timeSeparator = timeSeparator.substr(0, 1);
    info_.timeFormat = localeNumber(LOCALE_ITIME).value_or(0) == 1 ? 1 : 0;
    currency_ = localeText(LOCALE_SCURRENCY);
    const dos::CountryData* data = dos::dosCountryData(info_.countryCode);
    currencyFallback_ = data ? data->currencyFallback : "$";
    if (currency_.empty()) currency_ = currencyFallback_;
  }
  // A named country comes with its usual code page, as on Linux.
  codePage_ = named ? dos::dosCountryData(*named) ? dos::dosCountryData(*named)->codePage : 437
                    : static_cast<std::uint16_t>(GetOEMCP());
  // Overrides either choice above and pins the page against adoptCodePage. A value that gives no
  // number, or 0, is ignored.
  if (auto variable = system.environment("DOS_CODEPAGE"))
    if (auto page = dos::countryNumber(*variable); page && *page != 0) {
      codePage_ = *page;
      codePageNamed_ = true;
    }
  info_.currencySymbol =
      dos::currencyInCodePage(currency_.c_str(), currencyFallback_.c_str(), codePage_);

  // Only the first two characters count, so "gr,437" gives "GR"; anything not starting with two
  // ASCII letters leaves the layout empty.
  if (auto layout = system.environment("DOS_KEYBOARD");
      layout && layout->size() >= 2 && isAsciiLetter((*layout)[0]) && isAsciiLetter((*layout)[1]))
    keyboardLayout_ = dos::upperAscii(layout->substr(0, 2));
}

// Returns whether the requested page is now active: a page pinned by DOS_CODEPAGE stays, so asking
// for another gives false, while asking for the same one gives true.
bool WindowsCountry::adoptCodePage(std::uint16_t codePage) {
  if (!codePageNamed_) {
    codePage_ = codePage;
    info_.currencySymbol =
        dos::currencyInCodePage(currency_.c_str(), currencyFallback_.c_str(), codePage_);
  }
  return codePage_ == codePage;
}

std::optional<std::array<std::uint8_t, 128>> WindowsCountry::upperCaseTable() const {
  return dos::upperCaseTableOf(codePage_);
}

}  // namespace tessaryn::platform

namespace tessaryn::platform {

std::unique_ptr<Country> hostCountry(const System& system) {
  return std::make_unique<WindowsCountry>(system);
}

}  // namespace tessaryn::platform
