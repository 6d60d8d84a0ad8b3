#pragma once
// Resource files built byte by byte for tests: a directory of entries over a
// data area, with the character-set directory and its tables.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tessaryn::testing {

class ResourceFileBuilder {
 public:
  struct Entry {
    std::int32_t offset = 0;  // from the start of the data area
    std::int16_t length = 0;
    std::uint8_t kind = 0;
  };

  // Appends `data` to the data area under a new entry; returns its index.
  int add(const std::string& bytes, std::uint8_t kind = 0);
  // An entry as given, pointing anywhere.
  int addRaw(Entry entry);
  // Overwrites the data of an entry already added (same length).
  void replace(int index, const std::string& bytes);

  // The whole file: the unused word, N, the entries and the data area.
  std::string bytes() const;

  std::vector<Entry> entries;
  std::string data;
};

// A 22-byte character-set record.
std::string charsetRecord(const std::string& name, std::int16_t tableIndex);

// A file as the mail system writes one: entry 0 some other resource, the
// tables, the character-set directory (kind 25) naming them, and one last
// slot that is never used.
std::string resourceFileWithTables(const std::vector<std::pair<std::string, std::string>>& tables);

// The same layout as the stand-alone "pm-lmtt" file: the directory is entry N - 2.
std::string standaloneTableFile(const std::vector<std::pair<std::string, std::string>>& tables);

// 128 bytes: the table that maps byte 128 + k to `mapped(k)`; the rest of the
// bytes to themselves.
std::string tableMapping(const std::vector<std::pair<std::uint8_t, std::uint8_t>>& fromTo);

}  // namespace tessaryn::testing
