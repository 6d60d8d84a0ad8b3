#include "messages/encoded_words.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dos/dos_path.h"

namespace tessaryn {
namespace {

using namespace std::string_literals;

TEST(QuotedPrintableTest, Cases) {
  struct Case {
    std::string text;
    bool underscore;
    std::string expected;
  };
  const Case cases[] = {
      {"=C8e=9Aky", true,
       "\xC8"
       "e\x9Aky"},
      {"=c8", true, "=c8"},  // lower-case digits are no hexadecimal
      {"a=", true, "a"},     // "=" at the end is dropped
      {"Hello_World", true, "Hello World"},
      {"Hello_World", false, "Hello_World"},
      {"=4=", true, "=4"},  // "=" without two digits stays, the last one goes
      {"=4", true, "=4"},
      {"=G1", true, "=G1"},
      {"==41", true, "=A"},  // the byte after a lone "=" is read on its own
      {"=_", true, "= "},
      {"=5F", true, "_"},  // an encoded underscore is no blank
      {"=00x", true, "\0x"s},
      {"", true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decodeQuotedPrintable(c.text, c.underscore), c.expected) << c.text;
}

TEST(Base64Test, Cases) {
  struct Case {
    std::string text;
    std::string expected;
    bool valid;
  };
  const Case cases[] = {
      {"SGVsbG8=", "Hello", true},
      {"SGVsbA==", "Hell", true},
      {"SGVs", "Hel", true},
      {"SGk", "Hi\0"s, true},         // the blank filling the group is zero bits
      {"SGVsbG8=  ", "Hello", true},  // blanks at the end are dropped first
      {"SGVs-G8=", "Hel", false},     // a bad character ends at its group
      {"-GVs", "", false},
      {"SGVs=G8=", "Hel", false},      // a group may not begin with the pad
      {"SGVs\xC3\xA9", "Hel", false},  // bytes of 128 and more are invalid
      {"", "", true},
      // A pad in the middle shortens the length by its group's count, but the
      // next group is still written at its own place, so zero bytes show.
      {"SA==SGk=", "H\0\0"s, true},
      {"xyz+/w==", "\xC7\x2C\xFE\xFF"s, true},
  };
  for (const Case& c : cases) {
    Base64Decoding decoded = decodeBase64(c.text);
    EXPECT_EQ(decoded.bytes, c.expected) << c.text;
    EXPECT_EQ(decoded.valid, c.valid) << c.text;
  }
}

// Translation stand-in: "[charset:bytes]" for a word, "<U+hex ...>" for raw
// UTF-8, so the tests see what reached it.
struct RecordingTranslation {
  std::vector<std::string> charsets;
  std::string operator()(std::string_view charset, std::string_view bytes) {
    charsets.emplace_back(charset);
    return "[" + std::string(charset) + ":" + std::string(bytes) + "]";
  }
  static std::string raw(std::u32string_view text) {
    std::string shown = "<";
    for (char32_t c : text) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%s%X", shown.size() > 1 ? " " : "", static_cast<unsigned>(c));
      shown += hex;
    }
    return shown + ">";
  }
};

std::string decode(std::string_view value, RecordingTranslation& recorder) {
  return decodeHeaderText(
      value, dos::upperAscii,
      [&](std::string_view charset, std::string_view bytes) { return recorder(charset, bytes); },
      RecordingTranslation::raw);
}

TEST(DecodeHeaderTextTest, Cases) {
  struct Case {
    std::string value;
    std::string expected;
  };
  const Case cases[] = {
      {"Re: =?ISO-8859-2?Q?P=F8=EDloha?=", "Re: [ISO-8859-2:P\xF8\xEDloha]"},
      {"=?iso-8859-1?b?SGVsbG8=?= world", "[ISO-8859-1:Hello] world"},
      {"=?ISO-8859-1?Q?abc", "=?ISO-8859-1?Q?abc"},  // no "?="
      {"=?broken", "=?broken"},
      {"=?X?Q", "=?X?Q"},
      {"Why? Q?x?=", "Why? Q?x?="},  // no "=?"
      {"=?X?Q?=4=?=", "[X:=4]"},
      {"=?X?B?SGVs-G8=?=", "[X:Hel]"},  // what came before the bad group
      // White space between two words goes, beside other text it stays.
      {"a =?X?Q?b?= =?X?Q?c?=", "a [X:b][X:c]"},
      {"=?X?Q?a?= \t =?Y?Q?b?=\t=?X?Q?c?= d", "[X:a][Y:b][X:c] d"},
      {"=?X?Q?a?= - =?X?Q?b?=", "[X:a] - [X:b]"},
      {"=?X?Q?a?= =?broken", "[X:a] =?broken"},  // the second is no word
      {"=?X?Q?a?= x=?X?Q?b?=", "[X:a] x[X:b]"},
      {"=?X?Q?a_b?=", "[X:a b]"},
      {"=?X?A?a_b=41?=", "[X:a_b=41]"},  // an unknown encoding is kept
      {"=?X??a?=", "[X:a]"},             // an empty encoding field: kept
      {"=?X?Q?=", "=?X?Q?="},            // the text needs its own "?="
      {"=?X?Q?"
       "?=tail",
       "[X:]tail"},
      {"=?X?Q?a?==?Y?Q?b?=", "[X:a][Y:b]"},
      {"x=?X?Q?a?=y=?broken", "x[X:a]y=?broken"},
      {"=?abcdefghijklmnopqrstuvwxyz?Q?a?=", "[ABCDEFGHIJKLMNOPQRS:a]"},  // 19 characters
      {"", ""},
      {"plain text", "plain text"},
  };
  for (const Case& c : cases) {
    RecordingTranslation recorder;
    EXPECT_EQ(decode(c.value, recorder), c.expected) << c.value;
  }
}

TEST(DecodeHeaderTextTest, ResultIsCutTo255Bytes) {
  RecordingTranslation recorder;
  const std::string word = "=?X?Q?" + std::string(200, 'a') + "?=";
  std::string decoded = decode(word + " " + word + " " + word, recorder);
  EXPECT_EQ(decoded.size(), kMaxHeaderText);
  EXPECT_EQ(decoded.substr(0, 5), "[X:aa");

  EXPECT_EQ(decode(std::string(300, 'z'), recorder), std::string(255, 'z'));
}

TEST(DecodeHeaderTextTest, TextOutsideWordsIsTranslatedOnlyWhenItIsUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      // Latin-1: not UTF-8, kept byte for byte.
      {"\xE9t\xE9 =?X?Q?=E9?= \xE9", "\xE9t\xE9 [X:\xE9] \xE9"},
      {"Jana Nov\xC3\xA1kov\xC3\xA1", "<4A 61 6E 61 20 4E 6F 76 E1 6B 6F 76 E1>"},
      // Each stretch between words on its own.
      {"Sch\xC5\xAF =?X?Q?a?= \xE9", "<53 63 68 16F 20>[X:a] \xE9"},
      {"=?X?Q?a?= =?broken \xE2\x82\xAC", "[X:a]<20 3D 3F 62 72 6F 6B 65 6E 20 20AC>"},
      {"\xC3", "\xC3"},                  // a sequence cut short
      {"\xC0\xA9", "\xC0\xA9"},          // an overlong form
      {"\xED\xA0\x80", "\xED\xA0\x80"},  // a surrogate
      {"plain ASCII", "plain ASCII"},
  };
  for (const auto& [value, expected] : cases) {
    RecordingTranslation recorder;
    EXPECT_EQ(decode(value, recorder), expected) << value;
  }
}

}  // namespace
}  // namespace tessaryn
