#pragma once
// A Country for tests that answers with whatever the test sets.

#include "platform/country.h"

namespace tessaryn::testing {

class FixedCountry : public platform::Country {
 public:
  platform::CountryInfo info;
  std::uint16_t activeCodePage = 437;
  std::string layout;
  std::optional<std::array<std::uint8_t, 128>> upperTable;

  platform::CountryInfo countryInfo() const override { return info; }
  std::uint16_t codePage() const override { return activeCodePage; }
  std::string keyboardLayout() const override { return layout; }
  std::optional<std::array<std::uint8_t, 128>> upperCaseTable() const override { return upperTable; }
};

}  // namespace tessaryn::testing
