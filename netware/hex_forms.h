#pragma once
// Hexadecimal forms of bytes, words and object IDs, upper-case digits.

#include <cstdint>
#include <string>

namespace tessaryn {

// 2 characters, high nibble first.
std::string hexByte(std::uint8_t value);
// 4 characters: the high byte, then the low byte.
std::string hexWord(std::uint16_t value);
// Always 8 characters.
std::string hexLong(std::uint32_t value);
// hexLong without its leading zeros; empty for 0. The form of an object ID
// in mailbox paths and in the trace.
std::string hexLongTrimmed(std::uint32_t value);

}  // namespace tessaryn
