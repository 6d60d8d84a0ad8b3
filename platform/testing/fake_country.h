#pragma once
// A Country for tests that answers with whatever the test sets: by default
// the United States on code page 437, no keyboard driver, no upper-case table.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/country.h"

namespace tessaryn::testing {

class FakeCountry : public platform::Country {
 public:
  platform::CountryInfo info;
  std::uint16_t activeCodePage = 437;
  std::string layout;
  std::optional<std::array<std::uint8_t, 128>> upperTable;
  bool codePageNamedByUser = true;  // false: adoptCodePage changes it

  bool adoptCodePage(std::uint16_t codePage) override {
    if (!codePageNamedByUser) activeCodePage = codePage;
    return activeCodePage == codePage;
  }

  platform::CountryInfo countryInfo() const override { return info; }
  std::uint16_t codePage() const override { return activeCodePage; }
  std::string keyboardLayout() const override { return layout; }
  std::optional<std::array<std::uint8_t, 128>> upperCaseTable() const override {
    return upperTable;
  }
};

}  // namespace tessaryn::testing
