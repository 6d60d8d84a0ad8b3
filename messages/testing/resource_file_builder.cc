/*
 * Builds resource files for tests from two parts that grow separately, the entries and the data
 * area, which bytes() joins behind a header. Offsets count from the start of the data area, so
 * they stay right however many slots are added later. fileWithTables adds the tables before the
 * directory, because each record needs the index that add returns.
 */
#include "messages/testing/resource_file_builder.h"

namespace tessaryn::testing {

namespace {

void put16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
  put16(out, static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

int ResourceFileBuilder::add(const std::string& bytes, std::uint8_t kind) {
  // The offset is the size before the data is appended: after a first entry of 4 bytes, the next
  // one starts at 4.
  entries.push_back(
      {static_cast<std::int32_t>(data.size()), static_cast<std::int16_t>(bytes.size()), kind});
  data += bytes;
  return static_cast<int>(entries.size()) - 1;
}

int ResourceFileBuilder::addRaw(Entry entry) {
  // The data area does not grow, so a following add starts where it would have started without
  // this entry.
  entries.push_back(entry);
  return static_cast<int>(entries.size()) - 1;
}

void ResourceFileBuilder::replace(int index, const std::string& bytes) {
  // The length must match the old data: a longer text would overwrite what follows, and the
  // entry's stated length is not updated.
  data.replace(static_cast<std::size_t>(entries[index].offset), bytes.size(), bytes);
}

std::string ResourceFileBuilder::bytes() const {
  std::string out;
  // Not zero, so a reader that took N from the wrong word would show it.
  put16(out, 0x1234);
  put16(out, static_cast<std::uint16_t>(entries.size()));
  for (const Entry& entry : entries) {
    put32(out, static_cast<std::uint32_t>(entry.offset));
    put16(out, static_cast<std::uint16_t>(entry.length));
    out += static_cast<char>(entry.kind);
  }
  return out + data;
}

std::string charsetRecord(const std::string& name, std::int16_t tableIndex) {
  // A name of 20 bytes or more fills the field and leaves no NUL.
  std::string record = name.substr(0, 20);
  record.resize(20, '\0');
  put16(record, static_cast<std::uint16_t>(tableIndex));
  return record;
}

namespace {

std::string fileWithTables(const std::vector<std::pair<std::string, std::string>>& tables,
                           bool standalone) {
  ResourceFileBuilder file;
  file.add("some other resource", 3);
  std::string directory;
  for (const auto& [name, table] : tables)
    directory += charsetRecord(name, static_cast<std::int16_t>(file.add(table, 7)));
  // With kind 0 the walk finds the directory only by running past the end: two tables make N = 5,
  // and index 4 is lowered to entry 3, the directory.
  file.add(directory, standalone ? 0 : 25);
  file.add("never used", 0);
  return file.bytes();
}

}  // namespace

std::string resourceFileWithTables(const std::vector<std::pair<std::string, std::string>>& tables) {
  return fileWithTables(tables, false);
}

std::string standaloneTableFile(const std::vector<std::pair<std::string, std::string>>& tables) {
  return fileWithTables(tables, true);
}

std::string tableMapping(const std::vector<std::pair<std::uint8_t, std::uint8_t>>& fromTo) {
  std::string table(128, '\0');
  for (std::size_t k = 0; k < table.size(); ++k) table[k] = static_cast<char>(128 + k);
  // The first byte of a pair must be 128 or more: F8h sets position 120, while a smaller one would
  // index before the table.
  for (auto [from, to] : fromTo) table[from - 128] = static_cast<char>(to);
  return table;
}

}  // namespace tessaryn::testing
