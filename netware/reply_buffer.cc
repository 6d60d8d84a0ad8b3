/*
 * Reads numbers and texts from the reply through one shared cursor; words and longs are put
 * together from single byte reads, so the end check in readByte covers them too.
 */
#include "netware/reply_buffer.h"

#include <algorithm>

namespace tessaryn {

void ReplyBuffer::prepare() {
  bytes.fill(0);
  bytes[0] = static_cast<std::uint8_t>(kSize & 0xFF);
  bytes[1] = static_cast<std::uint8_t>(kSize >> 8);
  cursor = platform::netware::kReplyFieldsAt;
}

std::uint8_t ReplyBuffer::readByte() {
  if (cursor >= kSize) return 0;
  return bytes[cursor++];
}

std::uint16_t ReplyBuffer::readWord() {
  // A statement of its own, because C++ leaves open in which order the operands of | are
  // evaluated.
  const std::uint16_t high = readByte();
  return static_cast<std::uint16_t>(high << 8 | readByte());
}

std::uint32_t ReplyBuffer::readLong() {
  const std::uint32_t high = readWord();
  return high << 16 | readWord();
}

std::string ReplyBuffer::readText(std::size_t n) {
  // readText and seek can leave the cursor past the end; clamped, kSize - start cannot wrap below
  // zero.
  const std::size_t start = std::min(cursor, kSize);
  const std::size_t available = std::min(n, kSize - start);
  std::string text = textAt(std::span<const std::uint8_t>(bytes).subspan(start, available), n);
  cursor += n;
  return text;
}

std::string textAt(std::span<const std::uint8_t> bytes, std::size_t limit) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size() && i < limit && bytes[i] >= 0x20; ++i)
    text.push_back(static_cast<char>(bytes[i]));
  return text;
}

}  // namespace tessaryn
