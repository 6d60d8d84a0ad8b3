/*
 * Checks the text helpers as plain value functions, mostly through tables of input and expected
 * result. Substitution and padding are also driven past kMaxText, where their result is cut.
 */
#include "services/text.h"

#include <string>

#include <gtest/gtest.h>

namespace tessaryn {
namespace {

TEST(Substitute, FillsTheLeftmostPlaceholderOnly) {
  struct Case {
    std::string text, value, expected;
  } cases[] = {
      {"for user %", "FS1/JOHN", "for user FS1/JOHN"},
      {"no placeholder", "x", "no placeholder"},
      {"% new; % total", "3", "3 new; % total"},
      {"%", "", ""},
      {"a%b", "%", "a%b"},  // the value's own "%" is not filled again
  };
  for (const auto& c : cases) EXPECT_EQ(substitute(c.text, c.value), c.expected) << c.text;
  // The inner call fills the first "%" with 3; the second is then the leftmost one left, and the
  // outer call gives it 17.
  EXPECT_EQ(substitute(substitute("% new; % total", 3), 17), "3 new; 17 total");
}

TEST(Substitute, KeepsTheFirst255Characters) {
  // Uncut, the result would have 302 characters. Keeping 255 leaves the "x" and 254 of the "v"s,
  // and the final "y" is lost.
  std::string result = substitute("x%y", std::string(300, 'v'));
  EXPECT_EQ(result.size(), kMaxText);
  EXPECT_EQ(result, "x" + std::string(254, 'v'));
}

TEST(TrimBlanks, RemovesBlanksAndTabsAndTrailingNuls) {
  using namespace std::string_literals;
  // The s suffix keeps embedded NULs in the string; a plain literal would end at the first one.
  struct Case {
    std::string text, expected;
  } cases[] = {
      {" \tname\t ", "name"}, {" \t \t", ""},         {"", ""},
      {"name \0\0"s, "name"}, {"name\0 \0"s, "name"}, {"\0name"s, "\0name"s},  // leading NULs stay
      {"in side", "in side"},
  };
  for (const auto& c : cases) EXPECT_EQ(trimBlanks(c.text), c.expected);
}

TEST(RemoveBlanks, DeletesEveryBlankAndTab) {
  EXPECT_EQ(removeBlanks(" S Y S:\tMAIL "), "SYS:MAIL");
  EXPECT_EQ(removeBlanks(" \t "), "");
}

TEST(PadRight, FillsUpToTheLengthAndNeverShortens) {
  struct Case {
    std::string text;
    std::size_t length;
    std::string expected;
  } cases[] = {
      {"From: ", 13, "From:        "},
      {"Attachment: ", 12, "Attachment: "},
      {"Attachment: ", 5, "Attachment: "},
      {"", 3, "   "},
  };
  for (const auto& c : cases) EXPECT_EQ(padRight(c.text, c.length), c.expected);
  // The limit wins over the requested length of 400.
  EXPECT_EQ(padRight("x", 400).size(), kMaxText);
}

}  // namespace
}  // namespace tessaryn
