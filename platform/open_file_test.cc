/*
 * Checks who closes a handle, and when, against an in-memory file system whose count of open
 * handles shows what really happened. A fault-injecting wrapper supplies the failing close.
 */
#include "platform/open_file.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/fault_injecting_file_system.h"
#include "platform/testing/memory_file_system.h"

namespace tessaryn::platform {
namespace {

TEST(OpenFile, ClosesItselfWhenItGoesAndWhenItIsGivenAnotherFile) {
  testing::MemoryFileSystem files;
  files.addFile("C:\\A", "a");
  files.addFile("C:\\B", "b");
  {
    OpenFile file;
    ASSERT_EQ(openFile(files, "C:\\A", FileAccess::Read, FileSharing::DenyNone, file),
              dos::kSuccess);
    ASSERT_EQ(openFile(files, "C:\\B", FileAccess::Read, FileSharing::DenyNone, file),
              dos::kSuccess);
    EXPECT_EQ(files.openHandles(), 1);  // A went when B came
    OpenFile moved = std::move(file);
    EXPECT_FALSE(file.isOpen());  // NOLINT(bugprone-use-after-move): what a move leaves
    std::vector<std::uint8_t> byte(1);
    std::size_t count = 0;
    EXPECT_EQ(moved.read(byte, count), dos::kSuccess);
    EXPECT_EQ(std::string(byte.begin(), byte.end()), "b");
    // The move passed the handle on without a second open, so the count stays at 1.
    EXPECT_EQ(files.openHandles(), 1);
  }
  // Only moved still held a handle at the brace; the emptied file had none to close twice.
  EXPECT_EQ(files.openHandles(), 0);
}

TEST(OpenFile, CloseHandsBackItsResultOnce) {
  testing::MemoryFileSystem memory;
  memory.addDirectory("C:\\DIR");
  FaultInjectingFileSystem files(memory);
  OpenFile file;
  ASSERT_EQ(createFile(files, "C:\\DIR\\NEW", FileSharing::DenyAll, file), dos::kSuccess);
  // Set on the wrapper, while the count at the end is read from the memory file system beneath it:
  // no handle stays open there although close() reports a fault.
  files.failClose(dos::kWriteFault);
  EXPECT_EQ(file.close(), dos::kWriteFault);
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(file.close(), dos::kSuccess);  // nothing left to close
  EXPECT_EQ(memory.openHandles(), 0);
}

TEST(OpenFile, AFailedOpenLeavesItClosed) {
  testing::MemoryFileSystem files;
  files.addDirectory("C:\\DIR");
  OpenFile file;
  EXPECT_EQ(openFile(files, "C:\\DIR\\NONE", FileAccess::Read, FileSharing::DenyNone, file),
            dos::kFileNotFound);
  EXPECT_FALSE(file.isOpen());
  // Starts at 1 so that the 0 below can come only from read(), which clears the count before
  // refusing.
  std::size_t count = 1;
  std::vector<std::uint8_t> buffer(4);
  EXPECT_EQ(file.read(buffer, count), dos::kInvalidHandle);
  EXPECT_EQ(count, 0u);
}

}  // namespace
}  // namespace tessaryn::platform
