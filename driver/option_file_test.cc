/*
 * Runs readOptionFile against a fake file system and compares the lines handed on with those
 * expected. One test covers line ends, Ctrl-Z, the length limit and the read border, the other how
 * the file is opened and what a failed open returns.
 */
#include "driver/option_file.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/testing/fake_platform.h"

namespace tessaryn {
namespace {

using testing::FakeFileSystem;

std::vector<std::string> linesOf(FakeFileSystem& files, std::string_view path) {
  std::vector<std::string> lines;
  // The view points into a string the reader clears for the next line, so each line is copied.
  readOptionFile(files, path, [&](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

TEST(OptionFileTest, LineEndsAndLimits) {
  struct Case {
    const char* name;
    std::string contents;
    std::vector<std::string> lines;
  };
  const std::string longLine(300, 'x');
  // The 512-byte read ends between the CR and the LF of the first line end.
  const std::string split(511, 'a');
  // In the case of the empty lines the last LF follows an LF, not a CR, so it ends a line of its
  // own.
  const Case cases[] = {
      {"CR LF", "-q\r\n-y\r\n", {"-q", "-y"}},
      {"LF", "-q\n-y\n", {"-q", "-y"}},
      {"lone CR", "-q\r-y\r", {"-q", "-y"}},
      {"last line without a line end", "-q\r\n-y", {"-q", "-y"}},
      {"empty lines stay lines", "-q\r\n\r\n\n-y", {"-q", "", "", "-y"}},
      {"empty file", "", {}},
      {"Ctrl-Z ends the file", "-q\r\n\x1A-u:x\r\n", {"-q"}},
      {"long line cut to 255", longLine + "\r\n-y", {std::string(255, 'x'), "-y"}},
      {"CR LF split between reads", split + "\r\n-y", {std::string(255, 'a'), "-y"}},
  };
  for (const Case& c : cases) {
    FakeFileSystem files;
    files.addFile("C:\\PM\\TESSARYN.CFG", c.contents);
    EXPECT_EQ(linesOf(files, "C:\\PM\\TESSARYN.CFG"), c.lines) << c.name;
    // Checked in each case, so stopping early at Ctrl-Z must close the handle too.
    EXPECT_EQ(files.openHandles(), 0u) << c.name;
  }
}

TEST(OptionFileTest, OpensReadOnlySharedAndReportsAMissingFile) {
  FakeFileSystem files;
  files.addFile("C:\\PM\\TESSARYN.CFG", "-q");
  EXPECT_EQ(readOptionFile(files, "C:\\PM\\TESSARYN.CFG", [](std::string_view) {}),
            platform::dos::kSuccess);
  ASSERT_EQ(files.opens().size(), 1u);
  EXPECT_EQ(files.opens()[0].access, platform::FileAccess::Read);
  EXPECT_EQ(files.opens()[0].sharing, platform::FileSharing::DenyNone);

  bool called = false;
  EXPECT_EQ(readOptionFile(files, "C:\\PM\\MISSING.CFG", [&](std::string_view) { called = true; }),
            platform::dos::kFileNotFound);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace tessaryn
