#pragma once
// The reply the shell fills for bindery and connection functions: 1000
// bytes whose first word offers the room (E8h 03h), read with a cursor.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/netware_protocol.h"

namespace tessaryn {

struct ReplyBuffer {
  static constexpr std::size_t kSize = 1000;

  std::array<std::uint8_t, kSize> bytes{};
  std::size_t cursor = platform::netware::kReplyFieldsAt;  // the first byte after the length word

  // Zero-fills the buffer, sets the length word to 1000 and the cursor to 2.
  void prepare();
  std::span<std::uint8_t> room() { return bytes; }

  // Reads past the end give zeros.
  std::uint8_t readByte();
  // 16 bits, high byte first.
  std::uint16_t readWord();
  // 32 bits, high byte first (object IDs).
  std::uint32_t readLong();
  // The bytes up to, not including, the first byte below 20h, at most n;
  // the cursor then stands n bytes further however short the text was.
  std::string readText(std::size_t n);
  void seek(std::size_t position) { cursor = position; }
};

// A text as the shell leaves it in a table: up to the first byte below 20h,
// at most `limit` bytes.
std::string textAt(std::span<const std::uint8_t> bytes, std::size_t limit);

}  // namespace tessaryn
