/*
 * Runs the line reader over files held in memory and checks which lines come out, how many bytes
 * are read and that no handle stays open. Most tests add a file, open a reader on it and drain it
 * through allLines, which asks atEnd() before each readLine(). Buffers are kept at or near the
 * 500-byte minimum where splitting and refilling matter, so that small contents reach those paths.
 */
#include "messages/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/memory_file_system.h"

namespace tessaryn {
namespace {

using platform::FileSharing;

// Every line up to the end, as a caller that reads while !atEnd() gets them.
std::vector<std::string> allLines(LineReader& reader) {
  // The end has to be asked for first: readLine() gives an empty string both for an empty line and
  // past the end, so its result cannot stop the loop.
  std::vector<std::string> lines;
  while (!reader.atEnd()) lines.push_back(reader.readLine());
  return lines;
}

// `from` shifts the start in the alphabet, so letters(45, 255) equals the last 45 characters of
// letters(300).
std::string letters(std::size_t count, std::size_t from = 0) {
  std::string text;
  for (std::size_t i = from; i < from + count; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

TEST(LineReader, BufferOfAtLeast500BytesOpens) {
  testing::MemoryFileSystem files;
  files.addFile("M.CNB", "x\n");
  EXPECT_EQ(LineReader::open(files, "M.CNB", 499, FileSharing::DenyNone), nullptr);
  // The reader is a temporary that dies with this statement and closes its file, hence no open
  // handles below.
  EXPECT_NE(LineReader::open(files, "M.CNB", 500, FileSharing::DenyNone), nullptr);
  EXPECT_EQ(files.openHandles(), 0);
}

TEST(LineReader, MissingFileLeavesNothingOpen) {
  testing::MemoryFileSystem files;
  EXPECT_EQ(LineReader::open(files, "NONE.CNB", 2000, FileSharing::DenyNone), nullptr);
  EXPECT_EQ(files.openHandles(), 0);
}

TEST(LineReader, OpensReadOnlyWithTheSharingAskedFor) {
  testing::MemoryFileSystem files;
  files.addFile("M.CNB", "x\n");
  {
    auto reader = LineReader::open(files, "M.CNB", 2000, FileSharing::DenyNone);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(files.openHandles(), 1);
  }
  EXPECT_EQ(files.openHandles(), 0);
  ASSERT_EQ(files.opens().size(), 1u);
  EXPECT_EQ(files.opens()[0].access, platform::FileAccess::Read);
  EXPECT_EQ(files.opens()[0].sharing, FileSharing::DenyNone);
}

struct LinesCase {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  std::string contents;
  std::vector<std::string> lines;
};

class LineReaderLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LineReaderLines, ComeOutAsExpected) {
  testing::MemoryFileSystem files;
  files.addFile("M.CNB", GetParam().contents);
  auto reader = LineReader::open(files, "M.CNB", 500, FileSharing::DenyNone);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(allLines(*reader), GetParam().lines);
  EXPECT_TRUE(reader->atEnd());
  EXPECT_EQ(reader->readLine(), "");  // past the end
}

// The scan covers 255 bytes. In Line253WithCrLf the LF is the 255th and is still found; in
// Line255WithLf that byte is a letter, which is lost, and the LF left over gives an empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineReaderLines,
    ::testing::Values(
        LinesCase{"Empty", "", {}},
        LinesCase{"LastLineWithoutLineFeed", "one\ntwo", {"one", "two"}},
        LinesCase{"EmptyLines", "\n\nx\n", {"", "", "x"}},
        LinesCase{"CarriageReturnsBeforeLineFeedDropped", "abc\r\r\n", {"abc"}},
        LinesCase{"CarriageReturnInsideKept", "a\rb\n", {"a\rb"}},
        // Character 255 is consumed as the end of the first piece.
        LinesCase{"LongLineInPieces", letters(300) + "\n", {letters(254), letters(45, 255)}},
        LinesCase{"Line253WithCrLf", letters(253) + "\r\n", {letters(253)}},
        // The CR is the 255th byte: consumed, and the LF makes an extra line.
        LinesCase{"Line254WithCrLf", letters(254) + "\r\nx\n", {letters(254), "", "x"}},
        LinesCase{"Line254WithLf", letters(254) + "\nx\n", {letters(254), "x"}},
        LinesCase{"Line255WithLf", letters(255) + "\n", {letters(254), ""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineReader, LineAcrossARefillComesOutWhole) {
  // Lines of 99 characters and their LFs put a line across every 500-byte
  // boundary of the file.
  std::string contents;
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    // Each line starts one letter later than the one before, so a skipped or repeated line shows.
    expected.push_back(letters(99, static_cast<std::size_t>(i)));
    contents += expected.back() + "\n";
  }
  testing::MemoryFileSystem files;
  files.addFile("M.CNB", contents);
  auto reader = LineReader::open(files, "M.CNB", 500, FileSharing::DenyNone);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(allLines(*reader), expected);
  // Tails moved within the buffer are not counted again.
  EXPECT_EQ(reader->bytesRead(), contents.size());
}

TEST(LineReader, ReadsOnlyTheBlocksTheLinesNeed) {
  testing::MemoryFileSystem files;
  files.addFile("M.CNB", "Subject: x\n\n" + std::string(100000, 'b'));
  auto reader = LineReader::open(files, "M.CNB", 2000, FileSharing::DenyNone);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->readLine(), "Subject: x");
  EXPECT_EQ(reader->readLine(), "");
  // The two lines take 12 bytes; the 1988 left are enough for a scan, so no second read follows.
  EXPECT_EQ(reader->bytesRead(), 2000u);
  EXPECT_FALSE(reader->atEnd());
}

TEST(LineReader, FileOfExactlyOneBufferEnds) {
  testing::MemoryFileSystem files;
  files.addFile("M.CNB", std::string(499, 'a') + "\n");
  auto reader = LineReader::open(files, "M.CNB", 500, FileSharing::DenyNone);
  ASSERT_NE(reader, nullptr);
  // The first piece takes 254 letters and loses one, which leaves 244 and the LF. The full buffer
  // does not show the end yet; the second readLine() refills, gets nothing and so leaves the
  // buffer short.
  EXPECT_EQ(allLines(*reader), (std::vector<std::string>{std::string(254, 'a'),
                                                         std::string(244, 'a')}));
}

}  // namespace
}  // namespace tessaryn
