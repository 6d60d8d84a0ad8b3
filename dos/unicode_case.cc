#include "dos/unicode_case.h"

#include "dos/code_pages.h"

namespace tessaryn::dos {

namespace {

bool inRange(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// In a block where upper and lower case alternate, the lower-case member of
// each pair sits at an odd offset from `first` when `first` is upper case.
char32_t pairedUpper(char32_t c, char32_t first) { return ((c - first) & 1) ? c - 1 : c; }

char32_t latinUpper(char32_t c) {
  if (inRange(c, U'a', U'z')) return c - 0x20;
  if (c == 0x00B5) return 0x039C;  // micro sign -> Greek capital mu
  if (inRange(c, 0x00E0, 0x00FE) && c != 0x00F7) return c - 0x20;
  if (c == 0x00FF) return 0x0178;  // ÿ -> Ÿ
  if (c == 0x0131) return U'I';    // dotless i
  if (c == 0x017F) return U'S';    // long s
  if (inRange(c, 0x0100, 0x0137) && c != 0x0130) return pairedUpper(c, 0x0100);
  if (inRange(c, 0x0139, 0x0148)) return pairedUpper(c, 0x0139);
  if (inRange(c, 0x014A, 0x0177)) return pairedUpper(c, 0x014A);
  if (inRange(c, 0x0179, 0x017E)) return pairedUpper(c, 0x0179);
  return c;
}

char32_t greekUpper(char32_t c) {
  if (c == 0x03C2) return 0x03A3;  // final sigma
  if (inRange(c, 0x03B1, 0x03CB)) return c - 0x20;
  if (c == 0x03AC) return 0x0386;
  if (inRange(c, 0x03AD, 0x03AF)) return c - 0x25;
  if (c == 0x03CC) return 0x038C;
  if (inRange(c, 0x03CD, 0x03CE)) return c - 0x3F;
  return c;
}

char32_t cyrillicUpper(char32_t c) {
  if (inRange(c, 0x0430, 0x044F)) return c - 0x20;
  if (inRange(c, 0x0450, 0x045F)) return c - 0x50;
  if (inRange(c, 0x0460, 0x0481)) return pairedUpper(c, 0x0460);
  if (inRange(c, 0x048A, 0x04BF)) return pairedUpper(c, 0x048A);
  if (c == 0x04CF) return 0x04C0;
  if (inRange(c, 0x04C1, 0x04CE)) return pairedUpper(c, 0x04C1);
  if (inRange(c, 0x04D0, 0x052F)) return pairedUpper(c, 0x04D0);
  return c;
}

}  // namespace

char32_t unicodeUpperCase(char32_t c) {
  if (c < 0x0180) return latinUpper(c);
  if (inRange(c, 0x0370, 0x03FF)) return greekUpper(c);
  if (inRange(c, 0x0400, 0x052F)) return cyrillicUpper(c);
  return c;
}

std::uint8_t upperCaseByte(std::uint8_t byte, std::uint16_t codePage) {
  return byteOfCharacter(unicodeUpperCase(characterOfByte(byte, codePage)), codePage)
      .value_or(byte);
}

}  // namespace tessaryn::dos
