/*
 * Checks that the fixed-width forms keep their leading zeros and that the trimmed form drops them.
 */
#include "netware/hex_forms.h"

#include <gtest/gtest.h>

namespace tessaryn {
namespace {

TEST(HexFormsTest, FixedWidthForms) {
  EXPECT_EQ(hexByte(0x0A), "0A");
  EXPECT_EQ(hexByte(0xFF), "FF");
  EXPECT_EQ(hexWord(0x9009), "9009");
  EXPECT_EQ(hexWord(0x00E8), "00E8");
  EXPECT_EQ(hexLong(255), "000000FF");
  EXPECT_EQ(hexLong(0xDEADBEEF), "DEADBEEF");
}

TEST(HexFormsTest, TrimmedObjectId) {
  struct Case {
    std::uint32_t id;
    const char* text;
  };
  // 0x10 shows that a trailing zero stays, 0xF0000000 that a full-width value loses nothing.
  const Case cases[] = {{0, ""}, {0x1A0002F, "1A0002F"}, {0x10, "10"}, {0xF0000000, "F0000000"}};
  for (const Case& c : cases) EXPECT_EQ(hexLongTrimmed(c.id), c.text) << c.id;
}

}  // namespace
}  // namespace tessaryn
