/*
 * Checks the in-memory file system that other tests use in place of DOS files: how paths match,
 * what opens, writes, seeks and renames return, and in what order a search lists names. Each test
 * gets a fresh fixture with one status file, adds what else it needs, then makes the DOS-style
 * calls and compares error codes and results. The logs of opens and true-name queries keep paths
 * as the caller wrote them.
 */
#include "platform/testing/memory_file_system.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tessaryn::testing {
namespace {

using platform::FileAccess;
using platform::FileSharing;

// Every unit test that reads or writes files stands on this double: a fault
// here would hide a fault in the program.
class MemoryFileSystemTest : public ::testing::Test {
 protected:
  // Added as `John`, so a test that asks for `JOHN` or `john` also checks that case is ignored.
  MemoryFileSystemTest() { files.addFile("C:\\PMAIL\\John\\NB.PM#", "status"); }

  // Closes the handle again on success, so that a test can expect no open handles afterwards.
  dos::DosError openError(std::string_view path) {
    platform::FileHandle handle = -1;
    dos::DosError error = files.open(path, FileAccess::Read, FileSharing::DenyNone, handle);
    if (error == dos::kSuccess) {
      EXPECT_EQ(files.close(handle), dos::kSuccess);
    }
    return error;
  }

  // `error` is filled by findFirst. When that gives no search, the list is empty and `error` tells
  // why.
  std::vector<std::string> listing(std::string_view pattern, std::uint8_t attributes,
                                   dos::DosError& error) {
    std::vector<std::string> names;
    auto search = files.findFirst(pattern, attributes, error);
    for (platform::DirEntry entry; search && search->next(entry);) names.push_back(entry.name);
    return names;
  }

  MemoryFileSystem files;
};

TEST_F(MemoryFileSystemTest, PathsFollowDosRules) {
  // NB.OFF is missing from a directory that exists, so the file is not found; MARY itself is
  // missing, so the path is not found.
  struct Case {
    const char* path;
    dos::DosError error;
  } cases[] = {
      {"C:\\PMAIL\\John\\NB.PM#", dos::kSuccess},
      {"c:/pmail/JOHN/nb.pm#", dos::kSuccess},
      {"C:\\PMAIL\\JOHN\\NB.OFF", dos::kFileNotFound},
      {"C:\\PMAIL\\MARY\\NB.PM#", dos::kPathNotFound},
      {"NB.PM#", dos::kFileNotFound},                // the current directory always exists
      {"C:\\PMAIL.\\JOHN\\NB.PM#.", dos::kSuccess},  // a "." at the end of a name is ignored
  };
  for (const Case& c : cases) EXPECT_EQ(openError(c.path), c.error) << c.path;
  // Failed opens are logged too: six cases give six records, three of them refused.
  ASSERT_EQ(files.opens().size(), std::size(cases));
  EXPECT_EQ(files.opens()[1].path, "c:/pmail/JOHN/nb.pm#");
  EXPECT_EQ(files.openHandles(), 0);
}

TEST_F(MemoryFileSystemTest, WritesSeeksAndRenamesKeepTheBytes) {
  platform::FileHandle handle = -1;
  ASSERT_EQ(files.create("C:\\PMAIL\\JOHN\\NB.$$$", FileSharing::DenyAll, handle), dos::kSuccess);
  const std::string bytes = "new status";
  std::size_t written = 0;
  ASSERT_EQ(files.write(handle, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                        written),
            dos::kSuccess);
  std::int64_t position = -1;
  // Ten bytes were written, so 3 back from the end is 7, while 11 back would be -1 and is refused.
  EXPECT_EQ(files.seek(handle, -3, platform::SeekOrigin::End, position), dos::kSuccess);
  EXPECT_EQ(position, 7);
  EXPECT_EQ(files.seek(handle, -11, platform::SeekOrigin::End, position), dos::kInvalidFunction);
  ASSERT_EQ(files.close(handle), dos::kSuccess);
  EXPECT_EQ(files.close(handle), dos::kInvalidHandle);

  EXPECT_EQ(files.create("C:\\NOWHERE\\X", FileSharing::DenyAll, handle), dos::kPathNotFound);
  // The target exists under another spelling, and a rename does not replace a file: the old one
  // must be erased first.
  EXPECT_EQ(files.rename("C:\\PMAIL\\JOHN\\NB.$$$", "c:\\pmail\\john\\nb.pm#"), dos::kAccessDenied);
  ASSERT_EQ(files.erase("C:\\PMAIL\\JOHN\\NB.PM#"), dos::kSuccess);
  ASSERT_EQ(files.rename("C:\\PMAIL\\JOHN\\NB.$$$", "C:\\PMAIL\\JOHN\\NB.PM#"), dos::kSuccess);
  EXPECT_EQ(files.contents("C:\\PMAIL\\JOHN\\NB.PM#"), "new status");
  EXPECT_FALSE(files.exists("C:\\PMAIL\\JOHN\\NB.$$$"));
}

TEST_F(MemoryFileSystemTest, SearchesListDirectoriesThenFilesMatchingThePattern) {
  files.addDirectory("C:\\PMAIL\\John\\Staff");
  files.addFile("C:\\PMAIL\\John\\00000001.CNB", "");
  dos::DosError error = dos::kGeneralFailure;
  EXPECT_EQ(listing("C:\\PMAIL\\JOHN\\*.*", platform::attribute::kAll, error),
            (std::vector<std::string>{"STAFF", "00000001.CNB",
                                      "NB.PM#"}));  // as a FAT listing shows them
  EXPECT_EQ(error, dos::kSuccess);
  EXPECT_EQ(listing("C:\\PMAIL\\JOHN\\*.CNB", platform::attribute::kAll, error),
            std::vector<std::string>{"00000001.CNB"});
  EXPECT_EQ(listing("C:\\PMAIL\\JOHN\\*.*", 0, error),
            (std::vector<std::string>{"00000001.CNB", "NB.PM#"}));  // no directories asked for
  // A directory without a match and a missing directory both give an empty list; the error alone
  // tells them apart.
  EXPECT_TRUE(listing("C:\\PMAIL\\JOHN\\*.TXT", platform::attribute::kAll, error).empty());
  EXPECT_EQ(error, dos::kNoMoreFiles);
  EXPECT_TRUE(listing("C:\\PMAIL\\MARY\\*.*", platform::attribute::kAll, error).empty());
  EXPECT_EQ(error, dos::kPathNotFound);
}

TEST_F(MemoryFileSystemTest, SearchesListFilesByLastWriteThenByName) {
  files.addFile("C:\\MAIL\\00000001.CNM", "x");
  files.addFile("C:\\MAIL\\00000002.CNM", "x");
  files.addFile("C:\\MAIL\\00000003.CNM", "x");
  files.addDirectory("C:\\MAIL\\Sub");
  // File 2 keeps the time addFile gave it and is expected before the two set here; of those, 3 has
  // the lower value, so the order is 2, 3, 1.
  ASSERT_TRUE(files.setLastWrite("C:\\MAIL\\00000001.CNM", 0x5A8F4C00));
  ASSERT_TRUE(files.setLastWrite("C:\\MAIL\\00000003.CNM", 0x5A8F4B00));
  EXPECT_FALSE(files.setLastWrite("C:\\MAIL\\MISSING.CNM", 1));
  dos::DosError error = dos::kGeneralFailure;
  EXPECT_EQ(listing("C:\\MAIL\\*.*", platform::attribute::kAll, error),
            (std::vector<std::string>{"SUB", "00000002.CNM", "00000003.CNM", "00000001.CNM"}));
}

TEST_F(MemoryFileSystemTest, TrueNamesAreUpperCaseUnlessTheTestSaysOtherwise) {
  std::string canonical;
  EXPECT_EQ(files.trueName("c:/pmail/john/", canonical), dos::kSuccess);
  EXPECT_EQ(canonical, "C:\\PMAIL\\JOHN");
  files.setTrueName("F:\\NB", "\\\\FS1\\SYS\\NB");
  EXPECT_EQ(files.trueName("f:\\nb", canonical), dos::kSuccess);
  EXPECT_EQ(canonical, "\\\\FS1\\SYS\\NB");
  files.failTrueName("Q:\\", dos::kInvalidDrive);
  EXPECT_EQ(files.trueName("Q:\\", canonical), dos::kInvalidDrive);
  EXPECT_EQ(files.trueNameQueries(),
            (std::vector<std::string>{"c:/pmail/john/", "f:\\nb", "Q:\\"}));
}

}  // namespace
}  // namespace tessaryn::testing
