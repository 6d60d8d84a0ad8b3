#pragma once
// The request sent to the shell for bindery and connection functions (E3h):
// a length word, the subfunction and its fields, in NetWare's byte order.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/netware_protocol.h"

namespace tessaryn {

struct RequestBuffer {
  static constexpr std::size_t kSize = 301;
  // The longest name the bindery holds; a longer one is refused.
  static constexpr std::size_t kMaxNameLength = platform::netware::kMaxNameLength;

  std::array<std::uint8_t, kSize> bytes{};
  std::size_t cursor = platform::netware::kRequestSubfunctionAt;  // where the next field goes
  bool refused = false;  // a field did not fit, or a name was too long

  // Clears all bytes, puts the cursor after the length word and writes the
  // subfunction.
  void start(std::uint8_t subfunction);
  void putByte(std::uint8_t value);
  // 16 bits, high byte first (object types: 0001h is 00h 01h).
  void putWord(std::uint16_t value);
  // A connection number: 4 bytes, low byte first, the upper two zero.
  void putConnection(std::uint16_t connection);
  // A length byte and the characters, no terminator.
  void putName(std::string_view name);
  // Writes the length word (cursor - 2, low byte first) and returns the
  // bytes to send, length word included.
  std::span<const std::uint8_t> finish();
};

}  // namespace tessaryn
