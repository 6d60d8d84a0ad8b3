#include "messages/header_decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "messages/testing/resource_file_builder.h"
#include "nls/nls.h"
#include "services/testing/fake_services.h"

namespace tessaryn {
namespace {

using testing::resourceFileWithTables;
using testing::tableMapping;
using Lines = std::vector<std::string>;

class HeaderDecodingTest : public ::testing::Test {
 public:
  explicit HeaderDecodingTest(std::uint16_t codePage = 437) {
    fake.country.activeCodePage = codePage;
    location.programDirectory = "C:\\PM\\";
    fake.files.addDirectory("C:\\PM");
    fake.files.addDirectory("C:\\MAIL\\JOHN");
    charsets.initCharsets();
    charsets.setResourceExtensions("", "RSC", "C:\\MAIL\\JOHN", codePage);
  }

  // The traced lines that tell the conversion chosen.
  Lines conversions() {
    Lines chosen;
    for (const std::string& line : fake.takeLines())
      if (line.starts_with("# Conversion=")) chosen.push_back(line);
    return chosen;
  }

  testing::TracedServices fake;
  Nls nls{fake.country, fake.system};
  ProgramLocation location;
  CharsetTables charsets{fake.files, fake.trace, location};
  HeaderDecoding decoding{nls, charsets, fake.trace};
};

TEST_F(HeaderDecodingTest, TextWithoutEncodedWordsIsKeptByteForByte) {
  EXPECT_EQ(decoding.decodeHeaderText("Why? Q?x?= \x8e"), "Why? Q?x?= \x8e");
  EXPECT_EQ(decoding.decodeHeaderText(std::string(300, 'a')), std::string(255, 'a'));
  EXPECT_EQ(fake.files.opens().size(), 0u);
}

TEST_F(HeaderDecodingTest, ATableFromTheResourceFileAlwaysWins) {
  // The site's table gives its own bytes for ř and í, not those of code page 437.
  fake.files.addFile(
      "C:\\PM\\pegasus.rsc",
      resourceFileWithTables({{"ISO-8859-2", tableMapping({{0xF8, 0xFD}, {0xED, 0xA1}})},
                              {"UTF-8", tableMapping({{0xC5, 0x01}})}}));
  EXPECT_EQ(decoding.decodeHeaderText("Re: =?ISO-8859-2?Q?P=F8=EDloha?="), "Re: P\xFD\xA1loha");
  EXPECT_EQ(conversions(), Lines{"# Conversion=table ISO-8859-2"});
  // Even for UTF-8: the table translates byte by byte, as the site made it.
  EXPECT_EQ(decoding.decodeHeaderText("=?utf-8?b?xZk=?="), "\x01\x99");
  EXPECT_EQ(conversions(), Lines{"# Conversion=table UTF-8"});
}

TEST_F(HeaderDecodingTest, EveryWordIsBracketedBySelectingTheCharsetAndTheNameBefore) {
  decoding.decodeHeaderText("=?UTF-8?Q?a?= =?KOI8-R?Q?b?=");
  Lines selections;
  for (const std::string& line : fake.takeLines())
    if (line.starts_with("# ISO=")) selections.push_back(line);
  EXPECT_EQ(selections, (Lines{"# ISO=UTF-8, ", "# ISO=, US-ASCII", "# ISO=KOI8-R, US-ASCII",
                               "# ISO=US-ASCII, US-ASCII"}));
}

struct IconvCase {
  const char* name;
  std::uint16_t codePage;
  std::string value;
  std::string expected;
};

class IconvPath : public ::testing::TestWithParam<IconvCase> {};

TEST_P(IconvPath, CharsetsWithoutATableAreConvertedToThePrintedCodePage) {
  struct Fixture : HeaderDecodingTest {
    explicit Fixture(std::uint16_t codePage) : HeaderDecodingTest(codePage) {}
    void TestBody() override {}
  } fixture(GetParam().codePage);
  EXPECT_EQ(fixture.decoding.decodeHeaderText(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IconvPath,
    ::testing::Values(
        // UTF-8: two-byte letters, three-byte ones, an invalid sequence.
        IconvCase{"Utf8To437RLosesItsCaron", 437,
                  "=?UTF-8?B?UMWZw61sb2hh?=", "Pr\xA1loha"},  // Příloha
        IconvCase{"Utf8To852", 852, "=?UTF-8?B?UMWZw61sb2hh?=", "P\xFD\xA1loha"},
        IconvCase{"Utf8To866LatinPlain", 866, "=?UTF-8?B?UMWZw61sb2hh?=", "Priloha"},
        IconvCase{"Utf8To437OWithDoubleAcuteHasNoPlace", 437,
                  "=?UTF-8?Q?=C5=91r=C3=BC?=", "or\x81"},
        IconvCase{"Utf8To852OWithDoubleAcute", 852, "=?UTF-8?Q?=C5=91r=C3=BC?=", "\x8Br\x81"},
        IconvCase{"Utf8To437EuroHasNoBaseLetter", 437, "=?UTF-8?Q?=E2=82=AC_5?=", "? 5"},
        IconvCase{"Utf8To437LessOrEqualIsIn437", 437, "=?UTF-8?Q?=E2=89=A4?=", "\xF3"},
        IconvCase{"Utf8To852LWithStroke", 852, "=?UTF-8?Q?=C5=82?=", "\x88"},
        IconvCase{"Utf8To437LWithStrokeHasNoDecomposition", 437, "=?UTF-8?Q?=C5=82?=", "?"},
        IconvCase{"Utf8To437InvalidSequence", 437, "=?UTF-8?Q?a=C3(b?=", "a?(b"},
        IconvCase{"Utf8To866Cyrillic", 866,
                  "=?UTF-8?B?0J/RgNC40LLQtdGC?=", "\x8F\xE0\xA8\xA2\xA5\xE2"},  // Привет
        // ISO-8859-2 and KOI8-R without a table.
        IconvCase{"Latin2To437", 437, "Re: =?ISO-8859-2?Q?P=F8=EDloha?=", "Re: Pr\xA1loha"},
        IconvCase{"Latin2To852", 852, "Re: =?ISO-8859-2?Q?P=F8=EDloha?=", "Re: P\xFD\xA1loha"},
        IconvCase{"Latin2To866", 866, "Re: =?ISO-8859-2?Q?P=F8=EDloha?=", "Re: Priloha"},
        IconvCase{"Koi8rTo866", 866, "=?KOI8-R?Q?=F0=D2=C9=D7=C5=D4?=", "\x8F\xE0\xA8\xA2\xA5\xE2"},
        IconvCase{"Koi8rTo437", 437, "=?KOI8-R?Q?=F0=D2=C9=D7=C5=D4?=", "??????"},
        IconvCase{"Koi8rTo852", 852, "=?KOI8-R?Q?=F0=D2=C9=D7=C5=D4?=", "??????"},
        IconvCase{"Koi8rTo866Yo", 866, "=?KOI8-R?Q?=A3?=", "\xF1"},  // ё
        // Kamenicky and Mazovia, which iconv does not know, from the program's own tables.
        IconvCase{"Latin2ToKamenicky", 895, "=?ISO-8859-2?Q?=F8?=", "\xA9"},
        IconvCase{"Latin2ToMazovia", 896, "=?ISO-8859-2?Q?=B1?=", "\x86"},
        // A charset with a language, and one nobody knows: bytes as they came.
        IconvCase{"CharsetWithALanguage", 852, "=?ISO-8859-2*cs?Q?=F8?=", "\xFD"},
        IconvCase{"UnknownCharsetKeepsTheBytes", 437, "=?X-UNKNOWN?Q?=F8?=", "\xF8"},
        IconvCase{"UsAsciiKeepsTheBytes", 437, "=?US-ASCII?Q?=F8?=", "\xF8"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeaderDecodingTest, TheConversionChosenIsTraced) {
  decoding.decodeHeaderText("=?UTF-8?Q?a?= =?X-UNKNOWN?Q?b?= =?US-ASCII?Q?c?=");
  EXPECT_EQ(conversions(),
            (Lines{"# Conversion=iconv UTF-8 to 437", "# Conversion=none X-UNKNOWN"}));
}

TEST_F(HeaderDecodingTest, RawUtf8GoesToTheCodePageAsWordsDoOtherBytesStay) {
  // A site's table for UTF-8 translates words byte by byte; raw text is read
  // as the UTF-8 it is.
  fake.files.addFile("C:\\PM\\pegasus.rsc",
                     resourceFileWithTables({{"UTF-8", tableMapping({{0xC3, 0x01}})}}));
  EXPECT_EQ(decoding.decodeHeaderText("Jana Nov\xC3\xA1kov\xC3\xA1 <jana@example.org>"),
            "Jana Nov\xA0kov\xA0 <jana@example.org>");
  EXPECT_EQ(conversions(), Lines{"# Conversion=raw UTF-8 to 437"});
  EXPECT_EQ(decoding.decodeHeaderText("P\xC5\x99\xC3\xADloha \xE2\x82\xAC"),
            "Pr\xA1loha ?");                                                     // ř is r, € ?
  EXPECT_EQ(decoding.decodeHeaderText("Caf\xE9 cr\xE8me"), "Caf\xE9 cr\xE8me");  // Latin-1
  EXPECT_EQ(conversions(), Lines{"# Conversion=raw UTF-8 to 437"});
  nls.selectSourceAlphabet(Alphabet::Latin2);
  EXPECT_EQ(decoding.decodeHeaderText("P\xC5\x99\xC3\xADloha"), "P\xFD\xA1loha");
}

TEST_F(HeaderDecodingTest, CzechTextsAreWrittenInLatin2WhateverTheConsole) {
  // The Czech catalogue is stored in code page 852 and converted from there to
  // the console's alphabet on the way out, so decoded words join it in 852.
  nls.selectSourceAlphabet(Alphabet::Latin2);
  EXPECT_EQ(decoding.decodeHeaderText("=?UTF-8?B?UMWZw61sb2hh?="), "P\xFD\xA1loha");
  EXPECT_EQ(conversions(), Lines{"# Conversion=iconv UTF-8 to 852"});
}

TEST_F(HeaderDecodingTest, PlainTextsAreWrittenInTheCodePageTheConsoleShows) {
  // ALPHABET=K: a Kamenicky font on a console that reports code page 437.
  fake.system.variables["ALPHABET"] = "K";
  nls.setSourceAlphabetByName("CS");
  EXPECT_EQ(decoding.decodeHeaderText("=?UTF-8?Q?=C5=99?="), "\xA9");
  EXPECT_EQ(conversions(), Lines{"# Conversion=iconv UTF-8 to 895"});
}

}  // namespace
}  // namespace tessaryn
