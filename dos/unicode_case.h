#pragma once
// Upper-casing of single Unicode characters, for the scripts the DOS code
// pages carry: Basic Latin, Latin-1, Latin Extended-A, the modern Greek
// letters and Cyrillic.
// Independent of the host's locales.

#include <cstdint>

namespace tessaryn::dos {

// The upper-case form of `c`; `c` itself when it has no single-character
// upper case here (ß stays ß) or lies outside these blocks.
char32_t unicodeUpperCase(char32_t c);

// The byte of the upper case of `byte`'s character in the code page
// (dos/code_pages.h); `byte` itself when the code page lacks that capital or
// is unknown.
std::uint8_t upperCaseByte(std::uint8_t byte, std::uint16_t codePage);

}  // namespace tessaryn::dos
