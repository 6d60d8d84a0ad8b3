#include "noticeboards/read_record.h"

namespace tessaryn {

namespace {

std::uint32_t readLong(std::span<const std::uint8_t, kReadRecordSize> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

void writeLong(ReadRecordBytes& bytes, std::size_t at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// One character into the 16-bit checksum register: its bits, highest first,
// are shifted in, and the register is folded with 1021h whenever a set bit
// leaves it. The character is sign-extended, so for codes 80h to FFh the
// first step shifts in all ones.
std::uint16_t addToChecksum(std::uint16_t reg, char character) {
  // NOLINTNEXTLINE(bugprone-signed-char-misuse): sign-extended on purpose
  std::int16_t c = static_cast<std::int8_t>(character);
  for (int pass = 0; pass < 8; ++pass) {
    bool carry = (reg & 0x8000) != 0;
    reg = static_cast<std::uint16_t>(reg << 1);
    reg = static_cast<std::uint16_t>(reg | static_cast<std::uint16_t>(c >> 7));
    if (carry) reg ^= 0x1021;
    c = static_cast<std::int16_t>((c << 1) & 0xFF);
  }
  return reg;
}

}  // namespace

ReadRecord decodeReadRecord(std::span<const std::uint8_t, kReadRecordSize> bytes) {
  ReadRecord record;
  record.leading = {bytes[0], bytes[1]};
  record.nameKey = readLong(bytes, 2);
  record.level = bytes[6];
  record.nameLength = bytes[7];
  for (std::size_t i = 0; i < kReadSlots; ++i) record.slots[i] = readLong(bytes, 8 + 4 * i);
  return record;
}

ReadRecordBytes encodeReadRecord(const ReadRecord& record) {
  ReadRecordBytes bytes{};
  bytes[0] = record.leading[0];
  bytes[1] = record.leading[1];
  writeLong(bytes, 2, record.nameKey);
  bytes[6] = record.level;
  bytes[7] = record.nameLength;
  for (std::size_t i = 0; i < kReadSlots; ++i) writeLong(bytes, 8 + 4 * i, record.slots[i]);
  return bytes;
}

std::uint8_t levelOfDepth(std::uint8_t depth) { return depth == kRootDepth ? 0 : depth; }

std::uint16_t keyWordOf(std::uint8_t depth, std::uint8_t nameLength) {
  return static_cast<std::uint16_t>(levelOfDepth(depth) | nameLength << 8);
}

std::uint32_t nameKey(std::string_view fullName) {
  if (fullName.empty() || fullName == " ") return 0;
  std::uint16_t all = 0, odd = 0;
  for (std::size_t i = 0; i < fullName.size(); ++i) {
    all = addToChecksum(all, fullName[i]);
    if (i % 2 == 0) odd = addToChecksum(odd, fullName[i]);
  }
  return static_cast<std::uint32_t>(all) << 16 | odd;
}

}  // namespace tessaryn
