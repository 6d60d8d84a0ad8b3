/*
 * Reads directory slots, character-set records and translation tables through a ByteSource, whose
 * returned count is the only sign of a short or failed read. selectEntry is the base: the walk in
 * findCharsetDirectory and the lookup in readTranslationTable both go through it, and it reads the
 * header anew on each call, so nothing is remembered between calls. A caller finds the directory
 * first and passes its entry to readTranslationTable, which picks a record by name and follows the
 * record's index back through selectEntry.
 */
#include "messages/resource_file.h"

#include <algorithm>

namespace tessaryn {

namespace {

constexpr std::int64_t kDirectoryStart = 4;
constexpr std::int64_t kEntrySize = 7;

std::uint16_t unsigned16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::int16_t signed16(const std::uint8_t* bytes) {
  // The 16-bit pattern is reinterpreted: FB FF is 65531 unsigned and -5 here.
  return static_cast<std::int16_t>(unsigned16(bytes));
}

std::int32_t signed32(const std::uint8_t* bytes) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
      static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
}

bool readExactly(ByteSource& file, std::int64_t offset, std::span<std::uint8_t> buffer) {
  return file.readAt(offset, buffer) == buffer.size();
}

}  // namespace

std::optional<ResourceEntry> selectEntry(ByteSource& file, int index) {
  if (index < 0) return std::nullopt;
  std::uint8_t header[4];
  if (!readExactly(file, 0, header)) return std::nullopt;
  const std::int64_t slots = unsigned16(header + 2);
  if (slots < 2) return std::nullopt;
  // With N = 4 the data area starts at 4 + 7 * 4 = 32.
  const std::int64_t dataArea = kDirectoryStart + kEntrySize * slots;
  // A file shorter than its directory is damaged: its last slot must be there.
  std::uint8_t lastSlot[kEntrySize];
  if (!readExactly(file, dataArea - kEntrySize, lastSlot)) return std::nullopt;

  ResourceEntry entry;
  std::int64_t used = index;
  // With N = 4 the last usable entry is 2, so indexes 3 and 9999 both read slot 2.
  if (used > slots - 2) {
    used = slots - 2;
    entry.pastEnd = true;
  }
  std::uint8_t bytes[kEntrySize];
  if (!readExactly(file, kDirectoryStart + kEntrySize * used, bytes)) return std::nullopt;
  // The sum is 64-bit and may be negative or beyond the end; it is not checked here, so the later
  // readAt has to turn such an offset down.
  entry.dataOffset = dataArea + signed32(bytes);
  entry.length = signed16(bytes + 4);
  entry.kind = bytes[6];
  return entry;
}

std::optional<CharsetDirectory> findCharsetDirectory(ByteSource& file) {
  CharsetDirectory directory;
  for (int index = 1;; ++index) {
    std::optional<ResourceEntry> entry = selectEntry(file, index);
    if (!entry) return std::nullopt;
    directory.index = index;
    directory.entry = *entry;
    // A lowered index always comes back past the end, so the walk ends by
    // N - 1 at the latest.
    if (entry->kind == kCharsetDirectoryKind || entry->pastEnd || entry->length < 0)
      return directory;
  }
}

std::vector<CharsetRecord> readCharsetRecords(ByteSource& file, const ResourceEntry& directory) {
  std::array<std::uint8_t, kCharsetRecordSize * kCharsetRecordsRead> bytes{};
  // The division drops an incomplete record: 65 bytes give 2.
  const std::size_t count = file.readAt(directory.dataOffset, bytes) / kCharsetRecordSize;
  std::vector<CharsetRecord> records;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* record = bytes.data() + i * kCharsetRecordSize;
    // A name that fills all 20 bytes has no NUL; the search then stops at the index field.
    const std::uint8_t* nameEnd = std::find(record, record + 20, 0);
    records.push_back({std::string(record, nameEnd), signed16(record + 20)});
  }
  return records;
}

HighTable identityHighTable() {
  HighTable table;
  for (std::size_t k = 0; k < table.size(); ++k) table[k] = static_cast<std::uint8_t>(128 + k);
  return table;
}

std::optional<HighTable> readTranslationTable(ByteSource& file, const ResourceEntry& directory,
                                              std::string_view name) {
  if (name.empty()) return std::nullopt;
  const std::vector<CharsetRecord> records = readCharsetRecords(file, directory);
  auto record = std::find_if(records.begin(), records.end(),
                             [&](const CharsetRecord& r) { return r.name == name; });
  if (record == records.end()) return std::nullopt;
  std::optional<ResourceEntry> entry = selectEntry(file, record->tableIndex);
  // The walk accepts a lowered index, but here it would deliver another entry's data as the table.
  // A negative length must be refused before the cast below, which would make it huge and then cut
  // it to 128.
  if (!entry || entry->pastEnd || entry->length < 0) return std::nullopt;

  // Starting from the identity lets a short table replace only its own bytes; a length of 0 gives
  // the identity itself.
  HighTable table = identityHighTable();
  const auto length = std::min<std::size_t>(static_cast<std::size_t>(entry->length), table.size());
  if (!readExactly(file, entry->dataOffset, std::span(table.data(), length))) return std::nullopt;
  return table;
}

}  // namespace tessaryn
