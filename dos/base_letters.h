#pragma once
// The nearest plain form of a character for a code page that lacks it: the
// character its canonical Unicode decomposition starts with ("ő" is "o" and
// a combining double acute), taken as often as needed until the code page
// has it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessaryn::dos {

// The first character of the canonical decomposition of `c`, one level deep;
// `c` itself when it has none (ł, €, and everything from U+2000 on).
char32_t baseLetter(char32_t c);

// Unicode text as bytes of the code page: a character the code page lacks
// becomes the first of its base letters the code page has, else "?". U+0000
// to U+007F stay themselves; in an unknown code page only they, and the base
// letters among them, are written.
std::string encodeWithBaseLetters(std::u32string_view text, std::uint16_t codePage);

namespace detail {
struct BaseLetter {
  std::uint16_t character;
  std::uint16_t base;
};
extern const BaseLetter kBaseLetters[];
extern const std::size_t kBaseLetterCount;
}  // namespace detail

}  // namespace tessaryn::dos
