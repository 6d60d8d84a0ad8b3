#include "dos/plain_forms.h"

#include <gtest/gtest.h>

#include "dos/code_pages.h"

namespace tessaryn::dos {
namespace {

TEST(PlainForms, LettersLoseTheirAccentsAndOtherScriptsAreTransliterated) {
  struct Case {
    std::string utf8;
    std::uint16_t codePage;
    std::string expected;
  } cases[] = {
      {"Tým", 865, "Tym"},     // ý is not in 865
      {"Tým", 852, "T\xECm"},  // but in 852
      {"čéý", 437, "c\x82y"},  // 437 has é, not č or ý
      {"Новых", 437, "Novykh"},
      {"Ærø straße", 437,
       "\x92ro stra\xE1"
       "e"},
      {"Œuvre “quoted” – 5 €…", 850, "OEuvre \"quoted\" - 5 EUR..."},
      {"žluťoučký kůň", 0, "zlutoucky kun"},               // an unknown code page keeps ASCII
      {"Łódź Ħħ Ŋ ſ ÿ Å Ĳ İ", 0, "Lodz Hh N s y A IJ I"},  // with and without a decomposition
      {"日本", 852, "??"},
      {"e\xCC\x81", 437, "e"},  // a combining accent alone is dropped
      {"\xFF", 437, "?"},       // malformed UTF-8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(encodeWithPlainForms(c.utf8, c.codePage), c.expected)
        << c.utf8 << " in " << c.codePage;
    EXPECT_EQ(encodeWithPlainForms(decodeUtf8(c.utf8), c.codePage), c.expected) << "as Unicode";
  }
}

TEST(PlainForms, TextOfOneCodePageInAnother) {
  const auto transcode = [](std::string_view bytes, std::uint16_t from, std::uint16_t to) {
    return encodeWithPlainForms(decodeToUnicode(bytes, from), to);
  };
  EXPECT_EQ(transcode("T\xECm", 852, 865), "Tym");
  EXPECT_EQ(transcode("T\xECm", 852, 852), "T\xECm");
  EXPECT_EQ(transcode("\x9F", 852, kCodePageKamenicky), "\x87");  // č
  EXPECT_EQ(transcode("\xAD\xE1\xA3", 866, 850), "nsg");          // нсг
}

}  // namespace
}  // namespace tessaryn::dos
