#include "dos/base_letters.h"

#include <gtest/gtest.h>

#include "dos/code_pages.h"

namespace tessaryn::dos {
namespace {

TEST(BaseLettersTest, TableIsSortedSoThatLookupsFindEveryEntry) {
  for (std::size_t i = 1; i < detail::kBaseLetterCount; ++i)
    ASSERT_LT(detail::kBaseLetters[i - 1].character, detail::kBaseLetters[i].character) << i;
  for (std::size_t i = 0; i < detail::kBaseLetterCount; ++i)
    EXPECT_EQ(baseLetter(detail::kBaseLetters[i].character), detail::kBaseLetters[i].base);
}

TEST(BaseLettersTest, BaseLetters) {
  EXPECT_EQ(baseLetter(U'ő'), U'o');
  EXPECT_EQ(baseLetter(U'Ř'), U'R');
  EXPECT_EQ(baseLetter(U'ǖ'), U'ü');  // one level deep
  EXPECT_EQ(baseLetter(U'й'), U'и');
  EXPECT_EQ(baseLetter(U'ł'), U'ł');  // no decomposition
  EXPECT_EQ(baseLetter(U'€'), U'€');
  EXPECT_EQ(baseLetter(U'a'), U'a');
}

TEST(BaseLettersTest, EncodeWithBaseLetters) {
  struct Case {
    std::u32string text;
    std::uint16_t codePage;
    std::string expected;
  };
  const Case cases[] = {
      {U"Příloha", 852, "P\xFD\xA1loha"},
      {U"Příloha", 437, "Pr\xA1loha"},  // ř is r, í is there
      {U"őł€", 852, "\x8B\x88?"},
      {U"őł€", 437, "o??"},
      {U"ǖ", 437, "\x81"},  // ü before u
      {U"ǖ", 866, "u"},
      {U"Привет", 866, "\x8F\xE0\xA8\xA2\xA5\xE2"},
      {U"й", 437, "?"},     // и is not in 437 either
      {U"ά", 437, "\xE0"},  // alpha
      {U"ř", kCodePageKamenicky, "\xA9"},
      {U"ą", kCodePageMazovia, "\x86"},
      {U"éx", 1250, "ex"},  // a code page without a table: ASCII only
      {U"", 437, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(encodeWithBaseLetters(c.text, c.codePage), c.expected) << c.codePage;
}

}  // namespace
}  // namespace tessaryn::dos
