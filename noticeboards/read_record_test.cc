/*
 * Pins the name checksum, the byte layout of a read record and the key word built from level and
 * name length, each against fixed values.
 */
#include "noticeboards/read_record.h"

#include <gtest/gtest.h>

namespace tessaryn {
namespace {

TEST(NameKey, ChecksumsOfAllAndOddCharacters) {
  struct Case {
    std::string name;
    std::uint32_t key;
  };
  // The empty name and a single space share key 0, so a key alone does not tell two names apart.
  const Case cases[] = {
      {"abc", 0x1EE46163},
      {"A", 0x00410041},
      {"STAFF.NEWS", 0x6E2E5F36},
      {"\x80", 0x70F870F8},  // codes above 7Fh are sign-extended
      {"", 0},
      {" ", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(nameKey(c.name), c.key) << "name [" << c.name << "]";
}

TEST(ReadRecord, DecodesAndEncodesTheFileLayout) {
  ReadRecordBytes bytes{};
  const std::uint8_t head[] = {0xAB, 0xCD,               // carried unchanged
                               0x36, 0x5F, 0x2E, 0x6E,   // name key, low byte first
                               0x01, 0x0A,               // level 1, name length 10
                               0x1A, 0x00, 0x00, 0x00,   // slot 1: 1Ah
                               0x04, 0x03, 0x02, 0x01};  // slot 2: 01020304h
  std::copy(std::begin(head), std::end(head), bytes.begin());
  bytes[124] = 0xFF;  // slot 30, high byte
  bytes[127] = 0xEE;

  const ReadRecord record = decodeReadRecord(bytes);
  EXPECT_EQ(record.leading[0], 0xAB);
  EXPECT_EQ(record.leading[1], 0xCD);
  EXPECT_EQ(record.nameKey, 0x6E2E5F36u);
  EXPECT_EQ(record.level, 1);
  EXPECT_EQ(record.nameLength, 10);
  // The length fills the high byte and the level the low one: 10 and 1 give 0A01h.
  EXPECT_EQ(record.keyWord(), 0x0A01);
  EXPECT_EQ(record.slots[0], 0x1Au);
  EXPECT_EQ(record.slots[1], 0x01020304u);
  EXPECT_EQ(record.slots[2], 0u);
  // Slot 30 spans bytes 124 to 127, low byte first, so FFh lands lowest and EEh highest.
  EXPECT_EQ(record.slots[29], 0xEE0000FFu);
  EXPECT_EQ(encodeReadRecord(record), bytes);
}

TEST(ReadRecord, KeyWordTakesTheRootAsLevelZero) {
  // The root and depth 0 both encode as level 0.
  EXPECT_EQ(keyWordOf(kRootDepth, 0), 0x0000);
  EXPECT_EQ(keyWordOf(0, 5), 0x0500);
  EXPECT_EQ(keyWordOf(3, 255), 0xFF03);
}

}  // namespace
}  // namespace tessaryn
