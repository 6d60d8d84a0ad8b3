#include "dos/unicode_case.h"

#include <gtest/gtest.h>

#include "dos/code_pages.h"

namespace tessaryn::dos {
namespace {

TEST(UnicodeCase, CapitalsOfCharactersAndOfCodePageBytes) {
  EXPECT_EQ(unicodeUpperCase(U'ř'), U'Ř');
  EXPECT_EQ(unicodeUpperCase(U'ж'), U'Ж');
  EXPECT_EQ(unicodeUpperCase(U'λ'), U'Λ');
  EXPECT_EQ(unicodeUpperCase(U'ß'), U'ß');  // no single capital
  struct Case {
    std::uint8_t byte;
    std::uint16_t codePage;
    std::uint8_t upper;
  } cases[] = {
      {'a', 437, 'A'},    {0x81, 437, 0x9A},  // ü Ü
      {0xA0, 437, 0xA0},                      // á: 437 has no Á
      {0xA0, 850, 0xB5},                      // but 850 has
      {0x9F, 852, 0xAC},                      // č Č
      {0xE1, 437, 0xE1},                      // ß
      {0xA0, 866, 0x80},                      // а А
      {0x82, 1252, 0x82},                     // a code page without a table
  };
  for (const Case& c : cases)
    EXPECT_EQ(upperCaseByte(c.byte, c.codePage), c.upper) << int(c.byte) << " in " << c.codePage;
}

}  // namespace
}  // namespace tessaryn::dos
