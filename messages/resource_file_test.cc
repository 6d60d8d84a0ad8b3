/*
 * Checks the resource-file reader against small files put together by ResourceFileBuilder and
 * served from memory by StringSource. The tests climb from single directory slots, through the
 * walk to the character-set directory and its records, to whole translation tables. Many files end
 * with a filler entry, "never", because selectEntry does not give out slot N - 1; without the
 * filler, the entry before it would be out of reach. Expected offsets are worked out from the
 * layout, so they depend on the order of the add calls.
 */
#include "messages/resource_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "messages/testing/resource_file_builder.h"

namespace tessaryn {
namespace {

using testing::charsetRecord;
using testing::ResourceFileBuilder;
using testing::tableMapping;

// Keeps the ByteSource contract over a string: a read that runs over the end gives a short count,
// and one that starts outside gives 0. The tests of cut files rest on these counts.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) override {
    ++reads;
    // The sign is tested before the offset is cast to an unsigned size, where a negative one would
    // turn into a huge position.
    if (offset < 0 || offset >= static_cast<std::int64_t>(bytes_.size())) return 0;
    std::size_t count = std::min(buffer.size(), bytes_.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer.data(), bytes_.data() + offset, count);
    return count;
  }
  int reads = 0;

 private:
  std::string bytes_;
};

TEST(ResourceFileTest, SelectEntryLowersAnIndexPastTheLastUsableEntry) {
  ResourceFileBuilder builder;
  builder.add("zero", 1);
  builder.add("one", 2);
  builder.add("two", 3);
  builder.add("never", 4);  // slot N - 1 is never used
  StringSource file(builder.bytes());

  struct Case {
    int index;
    std::uint8_t kind;
    bool pastEnd;
  };
  // Four slots make entry 2, of kind 3, the last usable one. Index 2 reaches it directly and 3 and
  // 9999 are lowered to it, so only pastEnd tells these cases apart.
  const Case cases[] = {{0, 1, false}, {2, 3, false}, {3, 3, true}, {9999, 3, true}};
  for (const Case& c : cases) {
    std::optional<ResourceEntry> entry = selectEntry(file, c.index);
    ASSERT_TRUE(entry) << c.index;
    EXPECT_EQ(entry->kind, c.kind) << c.index;
    EXPECT_EQ(entry->pastEnd, c.pastEnd) << c.index;
  }
  std::optional<ResourceEntry> two = selectEntry(file, 2);
  EXPECT_EQ(two->length, 3);
  // The data area starts at 32, and the 4 bytes of "zero" and 3 of "one" come first, which gives
  // 39.
  EXPECT_EQ(two->dataOffset, 4 + 7 * 4 + 7);  // behind "zero" and "one"
  EXPECT_FALSE(selectEntry(file, -1));
}

TEST(ResourceFileTest, UnusableFilesGiveNoEntry) {
  ResourceFileBuilder one;
  // Kind 25 does not help here: with a single slot there is no entry from 0 to N - 2.
  one.add("only", 25);
  ResourceFileBuilder three;
  for (int i = 0; i < 3; ++i) three.add("data", 25);
  const std::string whole = three.bytes();
  // Strings holding NUL bytes are given their length, since a plain literal would end at the first
  // NUL. The cut file has 24 of the 25 bytes its header and three slots need; the last one would
  // need 458749 bytes for its directory alone.
  const std::string cases[] = {
      "",
      "\x01",
      std::string("\0\0\0\0", 4),                // N = 0
      one.bytes(),                               // N = 1
      whole.substr(0, 4 + 7 * 3 - 1),            // shorter than its directory
      std::string("\0\0\xFF\xFF", 4) + "short",  // N = 65535, no such directory
  };
  for (const std::string& bytes : cases) {
    StringSource file(bytes);
    EXPECT_FALSE(selectEntry(file, 0)) << bytes.size();
    EXPECT_FALSE(findCharsetDirectory(file)) << bytes.size();
  }
  // All 25 bytes of header and directory are there and the data area is empty. selectEntry reads
  // no data, so it succeeds; a missing table shows only when the table itself is read.
  StringSource justTheDirectory(whole.substr(0, 4 + 7 * 3));
  EXPECT_TRUE(selectEntry(justTheDirectory, 0));  // the data may still be missing
}

TEST(ResourceFileTest, DirectoryWalkStartsAtOneAndEndsAtTheCharsetDirectoryOrThePastEnd) {
  struct Case {
    std::vector<std::uint8_t> kinds;  // of entries 0, 1, ...; the last slot unused
    int index;                        // the last index asked for
    std::uint8_t kind;                // of the entry that became the directory
    bool pastEnd;
  };
  // In the third row N is 4: indexes 1 and 2 give kinds 5 and 6, then index 3 is lowered to entry
  // 2 and comes back past the end. The result therefore holds index 3 together with the kind of
  // entry 2, because the index is the one asked for and not the slot read.
  const Case cases[] = {
      {{0, 5, 25, 7, 0}, 2, 25, false},
      {{25, 5, 25, 0}, 2, 25, false},  // entry 0 is never looked at
      {{0, 5, 6, 0}, 3, 6, true},      // no kind 25: the last usable entry
      {{25, 0}, 1, 25, true},          // N = 2: index 1 is lowered to entry 0
      {{0, 25, 25, 0}, 1, 25, false},  // the first one found
  };
  for (const Case& c : cases) {
    ResourceFileBuilder builder;
    for (std::uint8_t kind : c.kinds) builder.add("x", kind);
    StringSource file(builder.bytes());
    std::optional<CharsetDirectory> directory = findCharsetDirectory(file);
    ASSERT_TRUE(directory);
    EXPECT_EQ(directory->index, c.index);
    EXPECT_EQ(directory->entry.kind, c.kind);
    EXPECT_EQ(directory->entry.pastEnd, c.pastEnd);
  }
}

TEST(ResourceFileTest, AStoredNegativeLengthEndsTheWalk) {
  ResourceFileBuilder builder;
  builder.add("zero");
  // Length -5 with kind 9, at an index that is not past the end, so the length alone can stop the
  // walk. If it did not, the walk would go on to entry 2 of kind 25 and report index 2.
  builder.addRaw({0, -5, 9});
  builder.add("two", 25);
  builder.add("never");
  StringSource file(builder.bytes());
  std::optional<CharsetDirectory> directory = findCharsetDirectory(file);
  ASSERT_TRUE(directory);
  EXPECT_EQ(directory->index, 1);
}

TEST(ResourceFileTest, AtMostTenCompleteRecordsAreRead) {
  std::string records;
  for (int i = 0; i < 12; ++i) records += charsetRecord("CS" + std::to_string(i), 0);
  ResourceFileBuilder builder;
  builder.add("zero");
  const int directory = builder.add(records.substr(0, 22), 25);  // states one record only
  // The other eleven records go straight into the data area with no entry of their own. This has
  // to come before the next add, so that they lie directly behind the first record while the entry
  // still states 22 bytes.
  builder.data += records.substr(22);
  builder.add("never");
  StringSource file(builder.bytes());
  std::vector<CharsetRecord> read = readCharsetRecords(file, *selectEntry(file, directory));
  ASSERT_EQ(read.size(), 10u);
  EXPECT_EQ(read[0].name, "CS0");
  EXPECT_EQ(read[9].name, "CS9");

  // A file that ends inside the third record: two complete ones take part.
  const std::string bytes = builder.bytes();
  // The directory's data starts at 29: 25 bytes of header and slots, then the 4 bytes of "zero".
  const std::size_t directoryStart = 4 + 7 * 3 + 4;
  // Leaves 2 * 22 + 21 = 65 bytes of records, one short of a third. The slots are whole, so
  // selectEntry still finds the entry.
  StringSource cut(bytes.substr(0, directoryStart + 2 * 22 + 21));
  EXPECT_EQ(readCharsetRecords(cut, *selectEntry(cut, directory)).size(), 2u);
}

TEST(ResourceFileTest, RecordNamesAreNulTerminatedAndAtMostTwentyBytes) {
  std::string records = charsetRecord("ISO-8859-2", 4);
  std::string full = std::string(20, 'N');
  // Built by hand to show the bytes: twenty letters with no NUL, then the index 5 with its low
  // byte first. A reader that looked for a NUL beyond the field would take the 05 into the name.
  records += full + std::string("\x05\x00", 2);
  ResourceFileBuilder builder;
  builder.add("zero");
  const int directory = builder.add(records, 25);
  builder.add("never");
  StringSource file(builder.bytes());
  std::vector<CharsetRecord> read = readCharsetRecords(file, *selectEntry(file, directory));
  // The read ignores the stated length and runs on into the 5 bytes of "never"; 49 bytes still
  // hold just two complete records.
  ASSERT_GE(read.size(), 2u);
  EXPECT_EQ(read[0].name, "ISO-8859-2");
  EXPECT_EQ(read[0].tableIndex, 4);
  EXPECT_EQ(read[1].name, full);
  EXPECT_EQ(read[1].tableIndex, 5);
}

// A file with a table for "ISO-8859-2" and one for "koi8-r" (lower case),
// the directory ahead of the tables.
struct TableFile {
  ResourceFileBuilder builder;
  int directory = 0;
  TableFile() {
    builder.add("zero");
    // The directory lies ahead of the tables, but their indexes are known only once they are
    // added. So 88 zero bytes hold its place until replace fills them in below.
    directory = builder.add(std::string(4 * 22, '\0'), 25);
    const int latin2 = builder.add(tableMapping({{0xF8, 0xFD}, {0xED, 0xA1}}), 7);
    const int koi = builder.add(tableMapping({{0xC1, 0xA0}}), 7);
    builder.add("never");
    // Four records of 22 bytes fill the 88 reserved exactly, so the tables behind them do not
    // move. With N = 5 the last usable entry is 3, which makes index 4 of "PAST-END" one too many.
    builder.replace(directory, charsetRecord("ISO-8859-2", static_cast<std::int16_t>(latin2)) +
                                   charsetRecord("koi8-r", static_cast<std::int16_t>(koi)) +
                                   charsetRecord("PAST-END", 4) + charsetRecord("NEGATIVE", -1));
  }
  // Where the ISO-8859-2 table starts in the file.
  static constexpr std::size_t kLatin2Start = 4 + 7 * 5 + 4 + 4 * 22;
};

TEST(ResourceFileTest, TablesAreFoundByTheirExactName) {
  TableFile table;
  StringSource file(table.builder.bytes());
  const ResourceEntry directory = *selectEntry(file, table.directory);

  // Up to 220 bytes are read as records although the directory has 88; the other 132 come from the
  // tables behind it. The lookup must cope with such records and still find the real ones, which
  // come first.
  std::optional<HighTable> latin2 = readTranslationTable(file, directory, "ISO-8859-2");
  ASSERT_TRUE(latin2);
  EXPECT_EQ((*latin2)[0xF8 - 128], 0xFD);
  EXPECT_EQ((*latin2)[0xED - 128], 0xA1);
  EXPECT_EQ((*latin2)[0x80 - 128], 0x80);

  EXPECT_FALSE(readTranslationTable(file, directory, "KOI8-R"));  // stored in lower case
  EXPECT_TRUE(readTranslationTable(file, directory, "koi8-r"));
  EXPECT_FALSE(readTranslationTable(file, directory, "iso-8859-2"));
  EXPECT_FALSE(readTranslationTable(file, directory, "UTF-8"));
  EXPECT_FALSE(readTranslationTable(file, directory, "PAST-END"));  // index beyond N - 2
  EXPECT_FALSE(readTranslationTable(file, directory, "NEGATIVE"));
  // An empty name is turned down before a record is read.
  EXPECT_FALSE(readTranslationTable(file, directory, ""));  // the unused records after the last
}

TEST(ResourceFileTest, ShortTablesAndDamagedOnes) {
  {
    // A table of 3 bytes translates 80h to 82h; the rest stay themselves.
    ResourceFileBuilder builder;
    builder.add("zero");
    const int table = builder.add("\x41\x42\x43", 7);
    const int directory = builder.add(charsetRecord("X", static_cast<std::int16_t>(table)), 25);
    builder.add("never");
    StringSource file(builder.bytes());
    std::optional<HighTable> read = readTranslationTable(file, *selectEntry(file, directory), "X");
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)[0], 0x41);
    EXPECT_EQ((*read)[2], 0x43);
    EXPECT_EQ((*read)[3], 0x83);
  }
  {
    // A table that states more than 128 bytes: only the first 128 count.
    ResourceFileBuilder builder;
    builder.add("zero");
    const int table = builder.add(std::string(200, 'A'), 7);
    const int directory = builder.add(charsetRecord("X", static_cast<std::int16_t>(table)), 25);
    builder.add("never");
    StringSource file(builder.bytes());
    std::optional<HighTable> read = readTranslationTable(file, *selectEntry(file, directory), "X");
    ASSERT_TRUE(read);
    // Entry 127 is the last of the table and stands for byte FFh. The stated 200 bytes must be cut
    // to 128 before the read, or it would run over the end of the array.
    EXPECT_EQ((*read)[127], 'A');
  }
  // The table's data lies behind the end of the file, or before its start.
  const std::int32_t offsets[] = {100000, -100000, -10};
  // The data area starts at 32, so the offsets lead to 100032, -99968 and 22. The first two lie
  // outside the file; position 22 is inside it, but only 41 of the 128 bytes asked for follow, so
  // the short count makes the read fail.
  for (std::int32_t offset : offsets) {
    ResourceFileBuilder builder;
    builder.add("zero");
    const int table = builder.addRaw({offset, 128, 7});
    const int directory = builder.add(charsetRecord("X", static_cast<std::int16_t>(table)), 25);
    builder.add("never");
    StringSource file(builder.bytes());
    EXPECT_FALSE(readTranslationTable(file, *selectEntry(file, directory), "X")) << offset;
  }
  // A file cut inside the table.
  TableFile table;
  const std::string bytes = table.builder.bytes();
  // Ends at 231, with 100 of the table's 128 bytes present and the directory and its records
  // whole.
  StringSource cut(bytes.substr(0, TableFile::kLatin2Start + 100));
  StringSource whole(bytes);
  // The uncut file is the control: it shows that the lookup works, so the failure below comes from
  // the cut alone.
  ASSERT_TRUE(readTranslationTable(whole, *selectEntry(whole, table.directory), "ISO-8859-2"));
  EXPECT_FALSE(readTranslationTable(cut, *selectEntry(cut, table.directory), "ISO-8859-2"));
}

}  // namespace
}  // namespace tessaryn
