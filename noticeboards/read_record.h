#pragma once
// One record of the read-status file "NB.PM#": which messages of one
// noticeboard the user has read. 128 bytes, little-endian, no file header:
//
//   offset 0   2 bytes   not interpreted; carried unchanged
//   offset 2   4 bytes   name key of the noticeboard (nameKey)
//   offset 6   1 byte    level: 0 for the root and the first level, 1 below...
//   offset 7   1 byte    length of the noticeboard's full name
//   offset 8   120 bytes 30 message identifiers; the first 0 ends the used part
//
// Pegasus Mail reads and writes the same file, so the layout is exact.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <type_traits>

namespace tessaryn {

inline constexpr std::size_t kReadRecordSize = 128;
inline constexpr std::size_t kReadSlots = 30;
inline constexpr std::uint8_t kRootDepth = 255;

using ReadRecordBytes = std::array<std::uint8_t, kReadRecordSize>;

// A 32-bit value kept as its four bytes, least significant first, at any
// alignment: what the name key is at offset 2 of a record. It reads and
// assigns as a std::uint32_t, and by value only, so nothing ever holds a
// reference to it at a misaligned address.
class LittleEndian32 {
 public:
  constexpr LittleEndian32(std::uint32_t value = 0) { *this = value; }
  constexpr LittleEndian32& operator=(std::uint32_t value) {
    for (std::size_t i = 0; i < bytes_.size(); ++i)
      bytes_[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return *this;
  }
  constexpr operator std::uint32_t() const {
    return static_cast<std::uint32_t>(bytes_[0]) | static_cast<std::uint32_t>(bytes_[1]) << 8 |
           static_cast<std::uint32_t>(bytes_[2]) << 16 |
           static_cast<std::uint32_t>(bytes_[3]) << 24;
  }

 private:
  std::array<std::uint8_t, 4> bytes_{};
};

// In memory a record is laid out as in the file, field for field (the name
// key as its bytes): a million records are 128 MB, and on a little-endian
// host the file's bytes are the records, read and written without a
// conversion.
struct ReadRecord {
  std::array<std::uint8_t, 2> leading{};
  LittleEndian32 nameKey;
  std::uint8_t level = 0;
  std::uint8_t nameLength = 0;
  std::array<std::uint32_t, kReadSlots> slots{};

  // The level in the low byte, the name length in the high byte.
  std::uint16_t keyWord() const { return static_cast<std::uint16_t>(level | nameLength << 8); }
};
static_assert(sizeof(ReadRecord) == kReadRecordSize);
static_assert(std::is_trivially_copyable_v<ReadRecord>);
static_assert(offsetof(ReadRecord, nameKey) == 2 && offsetof(ReadRecord, level) == 6 &&
              offsetof(ReadRecord, nameLength) == 7 && offsetof(ReadRecord, slots) == 8);

// Whether a record's bytes in memory are its bytes in the file.
inline constexpr bool kRecordsAreFileBytes = std::endian::native == std::endian::little;

ReadRecord decodeReadRecord(std::span<const std::uint8_t, kReadRecordSize> bytes);
ReadRecordBytes encodeReadRecord(const ReadRecord& record);

// The record level of a scan depth: the root (depth 255) is level 0.
std::uint8_t levelOfDepth(std::uint8_t depth);
// The key word of a noticeboard at `depth` whose full name has `nameLength` characters.
std::uint16_t keyWordOf(std::uint8_t depth, std::uint8_t nameLength);

// The 32-bit name key of a noticeboard's full name: the checksum of all its
// characters in the high 16 bits, of the characters at odd positions (1st,
// 3rd, ...) in the low 16 bits; 0 for an empty name or a single blank.
std::uint32_t nameKey(std::string_view fullName);

}  // namespace tessaryn
