#pragma once
// Text in a named character set ("UTF-8", "ISO-8859-2", "KOI8-R", "WINDOWS-1250",
// ...) to Unicode and back, through the C library's iconv. Only names made of
// letters, digits and "-_.:+()" are looked up: an iconv option such as
// "//TRANSLIT" or a path can never come in with a name read from a message.

#include <optional>
#include <string>
#include <string_view>

namespace tessaryn::platform {

// Whether iconv can convert from and to the named character set.
bool charsetKnown(std::string_view charset);

// `bytes` of the character set as Unicode; nullopt when iconv does not know
// it. A byte sequence that is not valid there becomes U+FFFD, one for each
// byte, and the conversion goes on at the next byte.
std::optional<std::u32string> toUnicode(std::string_view charset, std::string_view bytes);

// Unicode text in the character set; nullopt when iconv does not know it. A
// character the set lacks becomes `replacement` (ASCII, which every set the
// program meets has).
std::optional<std::string> fromUnicode(std::string_view charset, std::u32string_view text,
                                       char replacement = '?');

}  // namespace tessaryn::platform
