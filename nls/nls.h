#pragma once
// The national-language layer: what the system knows of the user's country
// and console, the console alphabet, conversion of the program's texts to
// that alphabet, upper-casing by the country's rules, and dates and times in
// the country's style.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/country.h"
#include "platform/system.h"

namespace tessaryn {

enum class Alphabet : std::uint8_t {
  None = 0,       // console alphabet not determined: no conversion
  Ascii = 1,      // plain ASCII; as a source alphabet: plain, no conversion
  Pc = 2,         // code page 437
  Kamenicky = 3,  // the Kamenicky encoding (code page 895)
  Mazovia = 4,    // the Mazovia encoding
  Latin2 = 5,     // code page 852
};

class Nls {
 public:
  // Reads nothing yet; every value is taken from the platform when needed.
  Nls(platform::Country& country, const platform::System& system);

  // System values. The country information is read anew on each query.
  bool dosVersionAtLeast(std::uint16_t version) const;  // major * 256 + minor
  std::uint16_t countryCode() const;
  std::uint16_t codePage() const;  // read once, then kept
  // Makes `codePage` the active code page when the user named none (see
  // platform::Country::adoptCodePage); the tables follow. True when it is
  // the active code page afterwards.
  bool adoptCodePage(std::uint16_t codePage);
  std::string keyboardLayout() const;
  int dateOrder() const;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  bool clock24() const;
  std::string currencySymbol() const;
  std::string dateSeparator() const;
  std::string timeSeparator() const;

  // Alphabets and conversion.
  Alphabet consoleAlphabet() const;
  Alphabet sourceAlphabet() const { return source_; }
  // Sets the source alphabet and rebuilds both tables; returns the previous one.
  Alphabet selectSourceAlphabet(Alphabet alphabet);
  // Chooses the source alphabet from the first character of its name written
  // in that alphabet ("CS" is plain).
  void setSourceAlphabetByName(std::string_view name);
  // The code page of the bytes toConsole gives, which the console transcodes
  // from: the console alphabet's own code page (895 for Kamenicky, 896 for
  // Mazovia, 852 for Latin-2, 437 for the PC alphabet outside 437 and 850),
  // the active code page for plain ASCII and for an undetermined alphabet.
  std::uint16_t consoleCodePage() const;
  std::string toConsole(std::string_view text) const;
  std::string fromConsole(std::string_view text) const;
  std::string upperCase(std::string_view text) const;
  // The byte-for-byte table behind upperCase, built at its first use; a
  // reader that must not touch the Nls (another thread) is handed this.
  using UpperCaseTable = std::array<std::uint8_t, 256>;
  const UpperCaseTable& upperCaseTable() const;

  // Dates and times.
  static std::string twoDigits(std::uint16_t number);
  std::string formatDate(int year, int month, int day) const;
  std::string formatTime(int hour, int minute) const;

 private:
  // The DOS versions that brought the country call (2.10) and code pages (3.30).
  static constexpr std::uint16_t kDos210 = 0x020A;
  static constexpr std::uint16_t kDos330 = 0x031E;

  platform::CountryInfo countryInformation() const;

  platform::Country& country_;
  const platform::System& system_;
  Alphabet source_ = Alphabet::Ascii;
  std::array<std::uint8_t, 256> outputTable_{};
  std::array<std::uint8_t, 256> inputTable_{};
  mutable std::optional<std::uint16_t> codePage_;
  mutable std::optional<UpperCaseTable> upperTable_;
};

}  // namespace tessaryn
