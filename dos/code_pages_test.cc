#include "dos/code_pages.h"

#include <gtest/gtest.h>

namespace tessaryn::dos {
namespace {

constexpr std::uint16_t kKnownCodePages[] = {
    437, 850, 852, 865, 866, kCodePageKamenicky, kCodePageMazovia};

// Holds only if no two bytes of a table share a character: encoding could give back just one of
// them.
TEST(CodePages, EveryTableRoundTripsAllBytes) {
  std::string all;
  for (int b = 0; b <= 0xFF; ++b) all += static_cast<char>(b);
  for (std::uint16_t cp : kKnownCodePages) {
    SCOPED_TRACE(cp);
    ASSERT_NE(codePageTable(cp), nullptr);
    EXPECT_EQ(encodeFromUtf8(decodeToUtf8(all, cp), cp), all);
  }
}

TEST(CodePages, CharactersOfKnownBytes) {
  struct Case {
    std::uint16_t codePage;
    std::uint8_t byte;
    std::string utf8;
  } cases[] = {
      {437, 0x82, "é"},
      {437, 0xE1, "ß"},
      {437, 0xC4, "─"},
      {850, 0x9B, "ø"},
      {850, 0xD5, "ı"},
      {852, 0x9F, "č"},
      {852, 0xD8, "ě"},
      {852, 0xA5, "ą"},
      {865, 0x9B, "ø"},
      {865, 0xAF, "¤"},
      {866, 0x80, "А"},
      {866, 0xEF, "я"},
      {kCodePageKamenicky, 0x80, "Č"},
      {kCodePageKamenicky, 0x87, "č"},
      {kCodePageMazovia, 0x86, "ą"},
      {kCodePageMazovia, 0xA1, "Ż"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.codePage << " " << int(c.byte));
    const std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(decodeToUtf8(byte, c.codePage), c.utf8);
    EXPECT_EQ(encodeFromUtf8(c.utf8, c.codePage), byte);
  }
}

// Malformed UTF-8 is decoded as U+FFFD and so meets the rule for lacking
// characters: that holds only while no code page has a byte for it.
TEST(CodePages, NoTableHoldsTheReplacementCharacter) {
  for (std::uint16_t cp : kKnownCodePages)
    EXPECT_FALSE(byteOfCharacter(U'\xFFFD', cp).has_value()) << cp;
  EXPECT_EQ(decodeUtf8("a\xC3(\xE2\x82\xAC\xFF"), U"a\uFFFD(€\uFFFD");
  EXPECT_EQ(decodeToUnicode("a\x9F\x82", 852), U"ač\u00E9");
}

TEST(CodePages, KamenickyUnderItsOtherNumbers) {
  for (std::uint16_t cp : {442, 867})
    EXPECT_EQ(codePageTable(cp), codePageTable(kCodePageKamenicky)) << cp;
}

TEST(CodePages, UnknownCodePage) {
  EXPECT_EQ(codePageTable(1252), nullptr);
  EXPECT_EQ(decodeToUtf8("a\x82z", 1252), "a\xEF\xBF\xBDz");
  EXPECT_EQ(encodeFromUtf8("aéz", 1252), "a?z");
  EXPECT_EQ(encodeFromUtf8("plain", 0), "plain");
  EXPECT_EQ(characterOfByte(0x82, 1252), U'\xFFFD');
  EXPECT_FALSE(byteOfCharacter(U'é', 1252).has_value());
}

TEST(CodePages, MissingAndMalformedCharactersBecomeTheReplacement) {
  struct Case {
    std::string utf8;
    std::string bytes;
  } cases[] = {
      {"a€b", "a?b"},                // not in 437
      {"a\xC3", "a?"},               // truncated
      {"\xC3\x28", "?("},            // bad continuation
      {"\xC0\xAF", "??"},            // overlong slash
      {"\xED\xA0\x80", "???"},       // surrogate
      {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
      {"\xFF", "?"},
      {"\xF0\x9F\x98\x80", "?"},  // valid, but no DOS code page has it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(encodeFromUtf8(c.utf8, 437), c.bytes);
  }
  EXPECT_EQ(encodeFromUtf8("€", 437, '_'), "_");
}

TEST(CodePages, CyrillicIsOnlyIn866) {
  EXPECT_EQ(encodeFromUtf8("Привет", 866), "\x8F\xE0\xA8\xA2\xA5\xE2");
  EXPECT_EQ(encodeFromUtf8("Привет", 437), "??????");
}

}  // namespace
}  // namespace tessaryn::dos
