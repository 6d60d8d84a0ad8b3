/*
 * Checks the lock's exclusion, its wait and its release, against a holder in the same process and
 * one in a forked child that is killed.
 */
#include "platform/linux/directory_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "testsupport/temp_dir.h"

namespace tessaryn::platform {
namespace {

using namespace std::chrono_literals;

TEST(DirectoryLock, IsExclusiveAndWaitsForTheHolder) {
  testing::TempDir tmp;
  std::unique_ptr<DirectoryLock> first, second;
  ASSERT_EQ(lockHostDirectory(tmp.path(), 0ms, first), dos::kSuccess);
  // This call opens the directory anew, and flock() ties a lock to the open file, so one process
  // can play both holders.
  EXPECT_EQ(lockHostDirectory(tmp.path(), 20ms, second), dos::kLockViolation);
  EXPECT_FALSE(second);

  std::thread release([&] {
    std::this_thread::sleep_for(50ms);
    first.reset();
  });
  // Succeeds about 50 ms in; the long limit gives a slow machine room.
  EXPECT_EQ(lockHostDirectory(tmp.path(), 5000ms, second), dos::kSuccess);
  release.join();
  EXPECT_TRUE(second);
}

TEST(DirectoryLock, AKilledHolderReleasesIt) {
  testing::TempDir tmp;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::unique_ptr<DirectoryLock> held;
    if (lockHostDirectory(tmp.path(), 0ms, held) != dos::kSuccess) _exit(1);
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char byte = 0;
  // Blocks until the child reports that it has the lock; otherwise this process might take it
  // first.
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  std::unique_ptr<DirectoryLock> lock;
  EXPECT_EQ(lockHostDirectory(tmp.path(), 0ms, lock), dos::kLockViolation);
  kill(child, SIGKILL);
  // A child that can be reaped has had its descriptors closed, so a wait of 0 is enough below.
  waitpid(child, nullptr, 0);
  EXPECT_EQ(lockHostDirectory(tmp.path(), 0ms, lock), dos::kSuccess);
  close(ready[0]);
  close(ready[1]);
}

TEST(DirectoryLock, AMissingDirectoryIsAnError) {
  testing::TempDir tmp;
  std::unique_ptr<DirectoryLock> lock;
  EXPECT_EQ(lockHostDirectory(tmp / "missing", 0ms, lock), dos::kPathNotFound);
}

}  // namespace
}  // namespace tessaryn::platform
