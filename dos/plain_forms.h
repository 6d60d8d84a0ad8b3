#pragma once
// The nearest plain (ASCII) form of a character, for a code page or a host
// character set that lacks it: a letter without its accent (č c, Ø O, ß ss;
// for the Latin letters up to U+017F through their decomposition,
// dos/base_letters.h, where it comes down to ASCII),
// Cyrillic and Greek letters transliterated (Я Ya, ж zh, λ l), typographic
// marks as their ASCII look-alikes (“ ", – -, … ...), box drawing as - | +.

#include <cstdint>
#include <string>
#include <string_view>

namespace tessaryn::dos {

// Empty when no plain form is known (a CJK ideograph, an emoji).
std::string_view plainForm(char32_t character);

// UTF-8 text as code-page bytes: a character the code page lacks becomes its
// plain form, or `substitute` when it has none (a malformed sequence too).
// An unknown code page keeps only ASCII.
std::string encodeWithPlainForms(std::string_view utf8, std::uint16_t codePage,
                                 char substitute = '?');
// The same for Unicode text (U+FFFD, no character of any code page, gets `substitute`).
std::string encodeWithPlainForms(std::u32string_view text, std::uint16_t codePage,
                                 char substitute = '?');

}  // namespace tessaryn::dos
