/*
 * Fetches single fields from an open file by seeking to their offset and reading a small buffer.
 * Both public functions go through one helper that reports failure as a count of 0, so a bad
 * offset and a missing field look alike.
 */
#include "mailbox/fixed_layout.h"

#include <array>
#include <span>

namespace tessaryn {

namespace {

// Reads up to `wanted.size()` bytes from `offset`; the count read.
std::size_t readAt(platform::OpenFile& file, std::int64_t offset, std::span<std::uint8_t> wanted) {
  std::int64_t position = 0;
  if (offset < 0 || file.seek(offset, platform::SeekOrigin::Start, position) != dos::kSuccess ||
      position != offset)
    return 0;
  std::size_t total = 0;
  // A read may deliver less than asked, so it repeats until the buffer is full, an error occurs or
  // nothing more comes.
  while (total < wanted.size()) {
    std::size_t got = 0;
    if (file.read(wanted.subspan(total), got) != dos::kSuccess || got == 0) break;
    total += got;
  }
  return total;
}

}  // namespace

std::string readTextAt(platform::OpenFile& file, std::int64_t offset) {
  std::array<std::uint8_t, kMaxFieldText> bytes{};
  std::size_t got = readAt(file, offset, bytes);
  std::string text;
  for (std::size_t i = 0; i < got && bytes[i] != 0; ++i) text += static_cast<char>(bytes[i]);
  return text;
}

std::optional<std::uint8_t> readByteAt(platform::OpenFile& file, std::int64_t offset) {
  std::array<std::uint8_t, 1> byte{};
  if (readAt(file, offset, byte) != 1) return std::nullopt;
  return byte[0];
}

}  // namespace tessaryn
