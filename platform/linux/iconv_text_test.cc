/*
 * Checks the iconv conversions against literal bytes in both directions, through the one-call
 * functions and through a CharsetText that is used repeatedly. The cases cover single-byte,
 * multibyte and stateful sets, damaged input, characters the target lacks and names that must be
 * refused.
 */
#include "platform/host_text_conversion.h"

#include <gtest/gtest.h>

namespace tessaryn::platform {
namespace {

TEST(IconvTextTest, ToUnicode) {
  struct Case {
    std::string charset;
    std::string bytes;
    std::u32string expected;
  };
  const Case cases[] = {
      {"UTF-8", "P\xC5\x99\xC3\xADloha", U"Příloha"},
      {"utf-8", "\xE2\x82\xAC", U"€"},             // names in any case
      {"UTF-8", "a\xC3(b", U"a\uFFFD(b"},          // an invalid sequence
      {"UTF-8", "ab\xE2\x82", U"ab\uFFFD\uFFFD"},  // cut short at the end
      {"ISO-8859-2", "P\xF8\xEDloha", U"Příloha"},
      {"KOI8-R", "\xF0\xD2\xC9\xD7\xC5\xD4", U"Привет"},
      {"WINDOWS-1250", "\x9A", U"š"},
      {"US-ASCII", "plain", U"plain"},
      {"ISO-2022-JP", "\x1B$B$3\x1B(B!", U"こ!"},  // a stateful set
      {"UTF-8", "", U""},
  };
  for (const Case& c : cases) {
    std::optional<std::u32string> text = toUnicode(c.charset, c.bytes);
    ASSERT_TRUE(text) << c.charset;
    EXPECT_EQ(*text, c.expected) << c.charset << " " << c.bytes;
  }
}

TEST(IconvTextTest, UnknownAndUnsafeNamesAreNotLookedUp) {
  // The first name is spelled acceptably and fails only when iconv opens it; the others are turned
  // away by the spelling check.
  for (const char* name : {"X-NO-SUCH-SET", "", "UTF-8//TRANSLIT", "UTF-8//IGNORE", "../../tmp/x",
                           "UTF-8,IGNORE", "UTF 8"}) {
    EXPECT_FALSE(toUnicode(name, "a")) << name;
    EXPECT_FALSE(fromUnicode(name, U"a")) << name;
    EXPECT_FALSE(charsetKnown(name)) << name;
    EXPECT_FALSE(CharsetText(name).known()) << name;
  }
  EXPECT_TRUE(charsetKnown("ISO-8859-2"));
  EXPECT_TRUE(charsetKnown("UTF-8"));
}

TEST(IconvTextTest, FromUnicode) {
  EXPECT_EQ(fromUnicode("ISO-8859-2", U"Příloha"), "P\xF8\xEDloha");
  EXPECT_EQ(fromUnicode("KOI8-R", U"Привет"), "\xF0\xD2\xC9\xD7\xC5\xD4");
  EXPECT_EQ(fromUnicode("UTF-8", U"ř€"), "\xC5\x99\xE2\x82\xAC");
  // Without a replacement argument each lacking character becomes one question mark, so the euro
  // sign and ř give two.
  EXPECT_EQ(fromUnicode("ISO-8859-1", U"a€ř b"), "a?? b");  // what the set lacks
  EXPECT_EQ(fromUnicode("ISO-8859-1", U"a€b", '_'), "a_b");
}

TEST(IconvTextTest, OneCharsetTextServesManyConversions) {
  const CharsetText latin1("ISO-8859-1");
  // The callback appends to the output itself, so a substitute may be longer than one byte.
  const auto named = [](char32_t c, std::string& out) { out += c == U'€' ? "EUR" : "?"; };
  EXPECT_EQ(latin1.fromUnicode(U"5 € ř", named), "5 EUR ?");
  EXPECT_EQ(latin1.fromUnicode(U"café", named), "caf\xE9");
  EXPECT_EQ(latin1.toUnicode("caf\xE9"), U"café");

  // A stateful set starts each text afresh, also after one cut short.
  const CharsetText japanese("ISO-2022-JP");
  EXPECT_EQ(japanese.toUnicode("\x1B$B$3"), U"こ");
  // If the two-byte state of the previous text were still in force, "$3" would decode to こ again.
  EXPECT_EQ(japanese.toUnicode("$3!"), U"$3!");
  EXPECT_EQ(japanese.fromUnicode(U"こ", named), "\x1B$B$3\x1B(B");
  EXPECT_EQ(japanese.fromUnicode(U"a", named), "a");
}

}  // namespace
}  // namespace tessaryn::platform
