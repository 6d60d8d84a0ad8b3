/*
 * Converts between UTF-8, Unicode code points and single-byte code pages, with code points as the
 * middle step: decodeToUtf8 goes through decodeToUnicode and appendUtf8, encodeFromUtf8 through
 * decodeUtf8 and encodeCharacters. Bytes below 0x80 stand for themselves in every code page, so a
 * table's entry 0 is byte 0x80. Malformed UTF-8 is replaced, not reported.
 */
#include "dos/code_pages.h"

namespace tessaryn::dos {

namespace {
constexpr char32_t kReplacementCharacter = 0xFFFD;
}  // namespace

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    // U+20AC, for example, becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// `pos` must be below s.size(). A failure moves it by one byte only, so a caller's loop always
// advances and a valid character right after a broken lead byte is still found.
std::optional<char32_t> nextUtf8(std::string_view s, std::size_t& pos) {
  const auto lead = static_cast<std::uint8_t>(s[pos]);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  std::size_t length = 0;
  char32_t c = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, minimum = 0x10000;
  } else {
    ++pos;
    return std::nullopt;
  }
  // Keeps the reads of s[pos + i] below inside the text when a sequence is cut short.
  if (s.size() - pos < length) {
    ++pos;
    return std::nullopt;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(s[pos + i]);
    if ((next & 0xC0) != 0x80) {
      ++pos;
      return std::nullopt;
    }
    c = (c << 6) | (next & 0x3F);
  }
  // `minimum` refuses overlong forms: C0 80 decodes to 0, below 0x80. Surrogates and values past
  // U+10FFFF are refused too.
  if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return std::nullopt;
  }
  pos += length;
  return c;
}

std::optional<std::uint8_t> byteOfCharacter(char32_t character, std::uint16_t codePage) {
  if (character < 0x80) return static_cast<std::uint8_t>(character);
  const CodePageTable* table = codePageTable(codePage);
  if (!table) return std::nullopt;
  // If a table holds a character twice, the lower byte wins.
  for (std::size_t i = 0; i < table->size(); ++i)
    if ((*table)[i] == character) return static_cast<std::uint8_t>(0x80 + i);
  return std::nullopt;
}

char32_t characterOfByte(std::uint8_t byte, std::uint16_t codePage) {
  if (byte < 0x80) return byte;
  const CodePageTable* table = codePageTable(codePage);
  return table ? (*table)[byte - 0x80] : kReplacementCharacter;
}

std::u32string decodeUtf8(std::string_view utf8) {
  std::u32string text;
  // Enough for any input, as each character takes at least one byte.
  text.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) text += nextUtf8(utf8, pos).value_or(kReplacementCharacter);
  return text;
}

std::u32string decodeToUnicode(std::string_view bytes, std::uint16_t codePage) {
  const CodePageTable* table = codePageTable(codePage);
  std::u32string text;
  text.reserve(bytes.size());
  for (char ch : bytes) {
    const auto byte = static_cast<std::uint8_t>(ch);
    text += byte < 0x80 ? char32_t{byte} : table ? (*table)[byte - 0x80] : kReplacementCharacter;
  }
  return text;
}

std::string decodeToUtf8(std::string_view bytes, std::uint16_t codePage) {
  std::string out;
  out.reserve(bytes.size());
  for (char32_t c : decodeToUnicode(bytes, codePage)) appendUtf8(out, c);
  return out;
}

// A malformed byte arrives as U+FFFD and is looked up like any other character.
std::string encodeFromUtf8(std::string_view utf8, std::uint16_t codePage, char replacement) {
  return encodeCharacters(decodeUtf8(utf8), codePage,
                          [replacement](char32_t, std::string& out) { out += replacement; });
}

}  // namespace tessaryn::dos
