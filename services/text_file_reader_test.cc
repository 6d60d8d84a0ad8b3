/*
 * Runs the line reader on an in-memory file system, so that a case decides the exact bytes it
 * reads. A helper turns file contents into the list of lines returned, and a table compares that
 * list with the expected one. A second test looks at how the file was opened and at what a failed
 * open leaves behind.
 */
#include "services/text_file_reader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/memory_file_system.h"

namespace tessaryn {
namespace {

using testing::MemoryFileSystem;

constexpr std::size_t kLimit = 255;

std::vector<std::string> linesOf(const std::string& contents) {
  MemoryFileSystem files;
  files.addFile("C:\\PM\\TEXT.TXT", contents);
  std::vector<std::string> lines;
  {
    // The reader has no close call, so the inner scope destroys it before openHandles() is
    // checked.
    TextFileReader reader(files);
    EXPECT_EQ(reader.open("C:\\PM\\TEXT.TXT"), dos::kSuccess);
    for (std::string line; reader.nextLine(line, kLimit);) lines.push_back(line);
  }
  EXPECT_EQ(files.openHandles(), 0);
  return lines;
}

TEST(TextFileReaderTest, LineEndsAndLimits) {
  struct Case {
    const char* name;
    std::string contents;
    std::vector<std::string> lines;
  };
  const std::string longLine(300, 'x');
  // The reader's buffer ends between the CR and the LF of the first line end.
  const std::string split(4095, 'a');
  // With 4095 bytes in `split`, its CR is byte 4096, the last of the reader's buffer, and the LF
  // begins the next block. A reader that forgot the CR between blocks would return an extra empty
  // line.
  const Case cases[] = {
      {"CR LF", "-q\r\n-y\r\n", {"-q", "-y"}},
      {"LF", "-q\n-y\n", {"-q", "-y"}},
      {"lone CR", "-q\r-y\r", {"-q", "-y"}},
      {"last line without a line end", "-q\r\n-y", {"-q", "-y"}},
      {"empty lines stay lines", "-q\r\n\r\n\n-y", {"-q", "", "", "-y"}},
      {"empty file", "", {}},
      {"Ctrl-Z ends the file", "-q\r\n\x1A-u:x\r\n", {"-q"}},
      {"long line cut to the limit, its rest skipped",
       longLine + "\r\n-y",
       {std::string(255, 'x'), "-y"}},
      {"a line of exactly the limit comes out whole",
       std::string(255, 'b') + "\r\n",
       {std::string(255, 'b')}},
      {"CR LF split between reads", split + "\r\n-y", {std::string(255, 'a'), "-y"}},
  };
  for (const Case& c : cases) EXPECT_EQ(linesOf(c.contents), c.lines) << c.name;
}

TEST(TextFileReaderTest, OpensReadOnlySharedAndReportsAMissingFile) {
  MemoryFileSystem files;
  files.addFile("C:\\PM\\TEXT.TXT", "-q");
  {
    TextFileReader reader(files);
    EXPECT_EQ(reader.open("C:\\PM\\TEXT.TXT"), dos::kSuccess);
  }
  ASSERT_EQ(files.opens().size(), 1u);
  EXPECT_EQ(files.opens()[0].access, platform::FileAccess::Read);
  EXPECT_EQ(files.opens()[0].sharing, platform::FileSharing::DenyNone);

  TextFileReader missing(files);
  EXPECT_EQ(missing.open("C:\\PM\\MISSING.TXT"), dos::kFileNotFound);
  std::string line;
  // After a failed open the reader acts as if at the end of a file, so a loop over nextLine runs
  // zero times.
  EXPECT_FALSE(missing.nextLine(line, kLimit));
}

}  // namespace
}  // namespace tessaryn
