#pragma once
// The DOS code pages the program writes, as Unicode: for each, the character
// of every byte from 80h to FFh (bytes below 80h are ASCII).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaryn::dos {

inline constexpr std::uint16_t kCodePageKamenicky = 895;
inline constexpr std::uint16_t kCodePageMazovia = 896;

using CodePageTable = std::array<char32_t, 128>;

// The table of 437, 850, 852, 865, 866, Kamenicky (895, also 442 and 867) or
// Mazovia (896); nullptr for any other code page.
const CodePageTable* codePageTable(std::uint16_t codePage);

// The byte of `character` in the code page: itself below 80h, nullopt when
// the code page lacks it or is unknown.
std::optional<std::uint8_t> byteOfCharacter(char32_t character, std::uint16_t codePage);

// The character of `byte` in the code page: itself below 80h, U+FFFD above
// 7Fh in an unknown code page.
char32_t characterOfByte(std::uint8_t byte, std::uint16_t codePage);

// Appends `c` to `out` in UTF-8.
void appendUtf8(std::string& out, char32_t c);

// Reads one character of UTF-8 at `pos` and advances past it. A malformed
// sequence (bad lead byte, missing continuation, overlong form, surrogate,
// beyond U+10FFFF) gives nullopt and advances by one byte, so decoding
// resumes at the next byte.
std::optional<char32_t> nextUtf8(std::string_view s, std::size_t& pos);

// UTF-8 text as Unicode; each malformed sequence (see nextUtf8) becomes U+FFFD.
std::u32string decodeUtf8(std::string_view utf8);

// Code-page bytes as Unicode, or as UTF-8. Bytes of an unknown code page
// above 7Fh become U+FFFD.
std::u32string decodeToUnicode(std::string_view bytes, std::uint16_t codePage);
std::string decodeToUtf8(std::string_view bytes, std::uint16_t codePage);

// Unicode text as code-page bytes: each character as its byte in the code
// page; for a character the code page lacks, `lacking(c, out)` appends what
// stands for it. No code page holds U+FFFD, so a malformed sequence decoded
// as U+FFFD comes to `lacking` too. The one loop behind every rule for
// lacking characters (a replacement, plain forms, base letters).
template <typename Lacking>
std::string encodeCharacters(std::u32string_view text, std::uint16_t codePage, Lacking&& lacking) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (std::optional<std::uint8_t> byte = byteOfCharacter(c, codePage))
      out += static_cast<char>(*byte);
    else
      lacking(c, out);
  }
  return out;
}

// UTF-8 text as code-page bytes; a character the code page lacks (or a
// malformed sequence) becomes `replacement`.
std::string encodeFromUtf8(std::string_view utf8, std::uint16_t codePage, char replacement = '?');

}  // namespace tessaryn::dos
