#pragma once
// The parts of a Pegasus Mail resource file (or of a stand-alone "pm-lmtt"
// file, which has the same layout) that the program reads: the directory of
// entries, the character-set directory and the translation tables it points
// to. All numbers are little-endian:
//
//   offset 0      2 bytes   not used
//   offset 2      2 bytes   N, the number of directory slots (unsigned)
//   offset 4      7 * N     the directory: N entries of
//                             4 bytes  signed offset of the entry's data,
//                                      counted from the start of the data area
//                             2 bytes  signed length of the data
//                             1 byte   kind (25: the character-set directory)
//   4 + 7 * N     rest      the data area
//
// A character-set directory is a run of 22-byte records: a name of up to 20
// bytes ended by NUL, and the signed 16-bit index of the entry holding its
// translation table (byte k of the table is the local character for byte
// 128 + k of the charset).
//
// The file is the mail system's and is not trusted: every offset and length
// is checked against the file's size, and what lies outside it is never read.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessaryn {

// Bytes of an open file read at chosen offsets.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to buffer.size() bytes at `offset`; returns how many came: fewer
  // at the end of the file, none for an offset outside it or a failed read.
  virtual std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) = 0;
};

inline constexpr std::uint8_t kCharsetDirectoryKind = 25;
inline constexpr std::size_t kCharsetRecordSize = 22;
inline constexpr std::size_t kCharsetRecordsRead = 10;
inline constexpr std::size_t kTranslationTableSize = 128;

struct ResourceEntry {
  std::int16_t length = 0;  // as stored
  std::uint8_t kind = 0;
  std::int64_t dataOffset = 0;  // from the start of the file; may lie outside it
  bool pastEnd = false;         // the index asked for lay beyond N - 2 and was lowered
};

// Entry `index` of the directory. Only the entries 0 to N - 2 are used: a
// larger index gives entry N - 2 with `pastEnd` set. nullopt when the file
// has no usable directory (fewer than 2 slots, shorter than its directory,
// a read that fails) or the index is negative.
std::optional<ResourceEntry> selectEntry(ByteSource& file, int index);

struct CharsetDirectory {
  int index = 0;  // the last index asked for
  ResourceEntry entry;
};

// The character-set directory of a resource file: the entries from 1 upward
// (0 never) until one of kind 25 or one past the end comes back; the last
// that came back is the directory. nullopt when the file is not usable.
std::optional<CharsetDirectory> findCharsetDirectory(ByteSource& file);

struct CharsetRecord {
  std::string name;
  std::int16_t tableIndex = 0;
};

// The complete records among the directory's first ten (220 bytes), whatever
// length its entry states.
std::vector<CharsetRecord> readCharsetRecords(ByteSource& file, const ResourceEntry& directory);

// Byte 128 + k becomes entry k.
using HighTable = std::array<std::uint8_t, kTranslationTableSize>;
HighTable identityHighTable();

// The translation table of the first record named exactly `name` (an empty
// name never matches: it marks an unused record). nullopt when no record has
// the name, its index is negative or lies beyond N - 2, or the file ends
// before the table's length (at most 128 bytes); a shorter table leaves the
// rest of the bytes as they are.
std::optional<HighTable> readTranslationTable(ByteSource& file, const ResourceEntry& directory,
                                              std::string_view name);

}  // namespace tessaryn
