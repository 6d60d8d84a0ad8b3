#pragma once
// What DOS knows of the user's country and code page.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace tessaryn::platform {

// The fields of the DOS country information block (function 38h) that the
// program uses.
struct CountryInfo {
  std::uint16_t countryCode = 1;
  std::uint16_t dateFormat = 0;      // 0 month-day-year, 1 day-month-year, 2 year-month-day
  std::string currencySymbol = "$";  // up to 4 bytes in the active code page
  std::string dateSeparator = "/";
  std::string timeSeparator = ":";
  std::uint8_t timeFormat = 0;  // bit 0 set: 24-hour clock
};

class Country {
 public:
  virtual ~Country() = default;
  virtual CountryInfo countryInfo() const = 0;
  // The active code page (function 66h).
  virtual std::uint16_t codePage() const = 0;
  // The keyboard driver's two-letter layout code; empty when none is loaded.
  virtual std::string keyboardLayout() const = 0;
  // Upper-case forms of the characters 128 to 255 for the country and the
  // active code page (function 65h, subfunction 2); nullopt when unavailable.
  virtual std::optional<std::array<std::uint8_t, 128>> upperCaseTable() const = 0;
  // Makes `codePage` the active code page unless the user named one; true
  // when it is the active code page afterwards. The program asks this once,
  // when the chosen language's texts need another code page than the
  // country's usual one.
  virtual bool adoptCodePage(std::uint16_t codePage) { return codePage == this->codePage(); }
};

}  // namespace tessaryn::platform
