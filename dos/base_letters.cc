/*
 * Finds base letters by binary search in the sorted table and supplies them to encodeCharacters as
 * the fallback for characters the code page lacks.
 */
#include "dos/base_letters.h"

#include <algorithm>
#include <optional>

#include "dos/code_pages.h"

namespace tessaryn::dos {

char32_t baseLetter(char32_t c) {
  const detail::BaseLetter* begin = detail::kBaseLetters;
  const detail::BaseLetter* end = begin + detail::kBaseLetterCount;
  // The first entry not below `c` may be a larger character, hence the equality test.
  const detail::BaseLetter* found = std::lower_bound(
      begin, end, c,
      [](const detail::BaseLetter& entry, char32_t wanted) { return entry.character < wanted; });
  return found != end && found->character == c ? found->base : c;
}

std::string encodeWithBaseLetters(std::u32string_view text, std::uint16_t codePage) {
  return encodeCharacters(text, codePage, [codePage](char32_t c, std::string& out) {
    std::optional<std::uint8_t> byte;
    // For ǖ in code page 866 this tries ü, then u; a character that is its own base ends it.
    for (char32_t base = baseLetter(c); !byte && base != c; base = baseLetter(c = base))
      byte = byteOfCharacter(base, codePage);
    out += byte ? static_cast<char>(*byte) : '?';
  });
}

}  // namespace tessaryn::dos
