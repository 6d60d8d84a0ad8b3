// The mail system's resource file and the stand-alone "pm-lmtt" file, as a
// damaged or hostile one may be: its directory, the character-set directory
// and the tables, read for a few charset names.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_run.h"
#include "messages/charset_tables.h"
#include "messages/resource_file.h"

using namespace tessaryn;

namespace {

// Serves reads straight from a string it holds by reference, so the string must outlive the
// source. A read past the last byte is cut short, and one that starts outside the string gives 0.
class BytesSource : public ByteSource {
 public:
  explicit BytesSource(const std::string& bytes) : bytes_(bytes) {}
  std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) override {
    // Tested before the casts below: a negative offset would turn into a huge size, and one past
    // the end would make the subtraction wrap.
    if (offset < 0 || offset >= static_cast<std::int64_t>(bytes_.size())) return 0;
    const std::size_t count =
        std::min(buffer.size(), bytes_.size() - static_cast<std::size_t>(offset));
    std::memcpy(buffer.data(), bytes_.data() + offset, count);
    return count;
  }

 private:
  const std::string& bytes_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const std::uint8_t choices = input.byte();
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) names.push_back(input.text('\n').substr(0, 19));
  const std::string file = input.rest();

  // The layout on its own.
  BytesSource bytes(file);
  // Damaged bytes may hold no directory at all, which is a valid result; only one that is found
  // must have an index of at least 1.
  if (std::optional<CharsetDirectory> directory = findCharsetDirectory(bytes)) {
    if (directory->index < 1) __builtin_trap();
    if (readCharsetRecords(bytes, directory->entry).size() > kCharsetRecordsRead) __builtin_trap();
    for (const std::string& name : names) readTranslationTable(bytes, directory->entry, name);
  }
  selectEntry(bytes, 9999);

  // The same file where the program looks for it.
  fuzz::FuzzRun fake(choices & 1);
  ProgramLocation location;
  location.programDirectory = "C:\\PM\\";
  // Bit 0 goes to the fake run and bit 1 picks the file's place, so a choices byte of 2 tests the
  // stand-alone file with bit 0 clear.
  const bool standalone = choices & 2;
  fake.files.addFile(standalone ? "C:\\PM\\pm-lmtt" : "C:\\PMAIL\\JOHN\\pegasus.RSC", file);
  CharsetTables charsets(fake.files, fake.trace, location);
  charsets.initCharsets();
  if (!standalone) charsets.setResourceExtensions("", "RSC", "C:\\PMAIL\\JOHN", 437);

  std::string allBytes;
  for (int b = 0; b < 256; ++b) allBytes += static_cast<char>(b);
  for (const std::string& name : names) {
    charsets.selectCharset(name);
    // A name of one blank is expected to select US-ASCII; for the others the current name must be
    // the one asked for or kNoTableName.
    const std::string wanted = name == " " ? "US-ASCII" : name;
    if (charsets.currentName() != wanted && charsets.currentName() != kNoTableName)
      __builtin_trap();
    // Selecting the current name again reads nothing.
    const std::size_t opens = fake.files.opens().size();
    charsets.selectCharset(charsets.currentName());
    if (fake.files.opens().size() != opens) __builtin_trap();
    const std::string mapped = charsets.mapHighBytes(allBytes);
    // The byte at index i has the value i, so this compares 0 to 127, which no table may change.
    if (mapped.compare(0, 128, allBytes, 0, 128) != 0) __builtin_trap();
    // Without a table the mapping must leave the upper half alone too, unless kNoTableName was
    // itself the name asked for.
    if (charsets.currentName() == kNoTableName && wanted != kNoTableName && mapped != allBytes)
      __builtin_trap();
    if (standalone && fake.files.openHandles() != 0) __builtin_trap();
  }
  // Outside the stand-alone case one handle may stay open between selections, but they must not
  // add up.
  if (fake.files.openHandles() > 1) __builtin_trap();
  return 0;
}
