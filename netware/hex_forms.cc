/*
 * Builds each wider form from two calls of the next narrower one, high half first, so digits and
 * padding are settled in hexByte alone.
 */
#include "netware/hex_forms.h"

#include <algorithm>

namespace tessaryn {

std::string hexByte(std::uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::string hexWord(std::uint16_t value) {
  return hexByte(static_cast<std::uint8_t>(value >> 8)) +
         hexByte(static_cast<std::uint8_t>(value & 0xFF));
}

std::string hexLong(std::uint32_t value) {
  return hexWord(static_cast<std::uint16_t>(value >> 16)) +
         hexWord(static_cast<std::uint16_t>(value & 0xFFFF));
}

std::string hexLongTrimmed(std::uint32_t value) {
  std::string text = hexLong(value);
  // For 0 the search gives npos; min turns it into 8, where substr returns an empty text instead
  // of throwing.
  return text.substr(std::min(text.find_first_not_of('0'), text.size()));
}

}  // namespace tessaryn
