/*
 * Answers what the system knows of the country and the code page, with fixed values where DOS is
 * too old to be asked. The country queries go through countryInformation, which fetches the data
 * anew each time, while the code page is kept after its first reading. adoptCodePage is where the
 * kept values are dropped and the conversion tables rebuilt.
 */
#include "nls/nls.h"

namespace tessaryn {

namespace {

constexpr std::uint16_t kCodePageBeforeDos330 = 437;
constexpr std::size_t kMaxCurrencySymbol = 5;
constexpr std::size_t kMaxSeparator = 2;

// A zero-terminated field of the country information block, as text.
std::string fieldText(const std::string& field, std::size_t maxLength) {
  // Without a zero byte, find gives npos and substr takes the whole field; "-\0x" gives "-".
  std::string text = field.substr(0, field.find('\0'));
  if (text.size() > maxLength) text.resize(maxLength);
  return text;
}

}  // namespace

Nls::Nls(platform::Country& country, const platform::System& system)
    : country_(country), system_(system) {
  // Identity until the start-up chooses the source alphabet, so that any text
  // converted before then passes unchanged.
  for (std::size_t i = 0; i < outputTable_.size(); ++i) {
    outputTable_[i] = static_cast<std::uint8_t>(i);
    inputTable_[i] = static_cast<std::uint8_t>(i);
  }
}

bool Nls::dosVersionAtLeast(std::uint16_t version) const { return system_.dosVersion() >= version; }

platform::CountryInfo Nls::countryInformation() const {
  if (!dosVersionAtLeast(kDos210)) {
    // DOS before 2.10 offers no country call: these values stand.
    platform::CountryInfo builtIn;
    builtIn.countryCode = 0;
    builtIn.dateFormat = 1;
    builtIn.currencySymbol = "$";
    builtIn.dateSeparator = "-";
    builtIn.timeSeparator = ":";
    builtIn.timeFormat = 1;
    return builtIn;
  }
  return country_.countryInfo();
}

std::uint16_t Nls::countryCode() const { return countryInformation().countryCode; }

std::uint16_t Nls::codePage() const {
  if (!codePage_)
    codePage_ = dosVersionAtLeast(kDos330) ? country_.codePage() : kCodePageBeforeDos330;
  return *codePage_;
}

bool Nls::adoptCodePage(std::uint16_t codePage) {
  if (codePage == this->codePage()) return true;
  if (!dosVersionAtLeast(kDos330) || !country_.adoptCodePage(codePage)) return false;
  // Both values belong to the old code page, so they go before the tables are rebuilt. A reference
  // obtained earlier from upperCaseTable() must not be used after this.
  codePage_.reset();
  upperTable_.reset();
  selectSourceAlphabet(source_);
  // The code page was reset above, so this reads it from the platform again instead of trusting
  // the adoption's own answer.
  return this->codePage() == codePage;
}

std::string Nls::keyboardLayout() const { return country_.keyboardLayout(); }

int Nls::dateOrder() const { return countryInformation().dateFormat; }

// Only bit 0 selects the clock: 3 means 24 hours, 2 means 12.
bool Nls::clock24() const { return (countryInformation().timeFormat & 1) != 0; }

std::string Nls::currencySymbol() const {
  return fieldText(countryInformation().currencySymbol, kMaxCurrencySymbol);
}

std::string Nls::dateSeparator() const {
  return fieldText(countryInformation().dateSeparator, kMaxSeparator);
}

std::string Nls::timeSeparator() const {
  return fieldText(countryInformation().timeSeparator, kMaxSeparator);
}

}  // namespace tessaryn
