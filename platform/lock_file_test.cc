#include "platform/lock_file.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/testing/fault_injecting_file_system.h"
#include "platform/testing/memory_file_system.h"

namespace tessaryn::platform {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kMailbox = "C:\\PMAIL\\JOHN";
constexpr std::string_view kLockPath = "C:\\PMAIL\\JOHN\\TESSARYN.LCK";
constexpr std::string_view kHolderPath = "C:\\PMAIL\\JOHN\\TESSARYN.LCK\\HOLDER";

std::int64_t secondsNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

LockOwner owner(std::uint64_t process, HolderState others = HolderState::Unknown) {
  LockOwner owner;
  owner.self = LockRecord{process, "ws1", "Linux", 0};
  owner.holder = [others](const LockRecord&) { return others; };
  return owner;
}

class LockFileTest : public ::testing::Test {
 protected:
  LockFileTest() { files.addDirectory(kMailbox); }

  std::unique_ptr<DirectoryLock> take(const LockOwner& who, LockTimes times,
                                      dos::DosError expected = dos::kSuccess) {
    std::unique_ptr<DirectoryLock> lock;
    EXPECT_EQ(lockWithFile(files, kMailbox, who, times, lock), expected);
    return lock;
  }
  // What the lock's holder file says; nullopt when there is no lock.
  std::optional<std::string> lockFile() { return files.contents(kHolderPath); }
  // A lock left with `text` in its holder's file (none for nullopt).
  void leaveLock(const std::optional<std::string>& text) {
    ASSERT_EQ(files.makeDirectory(kLockPath), dos::kSuccess);
    if (text) files.addFile(kHolderPath, *text);
  }

  testing::MemoryFileSystem files;
};

TEST_F(LockFileTest, TheTextTellsWhoTookItAndWhenAndReadsBack) {
  const LockRecord record{1234, "ws1", "Linux", 1767497412};
  EXPECT_EQ(
      lockText(record),
      "process 1234\r\nhost ws1\r\nsystem Linux\r\ntaken 1767497412 2026-01-04 03:30:12 UTC\r\n");
  EXPECT_EQ(parseLockText(lockText(record)), record);
  EXPECT_EQ(describeLock(record), "process 1234 on ws1 (Linux) at 2026-01-04 03:30:12 UTC");
  for (std::string_view notALock :
       {"", "process 1234\r\nhost ws1\r\n", "process x\r\nhost a\r\nsystem b\r\ntaken 1\r\n",
        "garbage", "process 1\r\nhost a\r\nsystem b\r\ntaken 1\r\nextra line\r\n"})
    EXPECT_FALSE(parseLockText(notALock)) << notALock;
}

TEST_F(LockFileTest, IsExclusiveAndGoesWithItsHolder) {
  std::unique_ptr<DirectoryLock> first = take(owner(1), {0ms});
  ASSERT_TRUE(first);
  EXPECT_EQ(files.makeDirectory(kLockPath), dos::kFileExists);
  const std::optional<LockRecord> held = parseLockText(lockFile().value_or(""));
  ASSERT_TRUE(held);
  EXPECT_EQ(held->process, 1u);
  EXPECT_LE(std::abs(held->taken - secondsNow()), 5);
  EXPECT_EQ(first->tookOver(), "");

  EXPECT_FALSE(take(owner(2), {30ms}, dos::kLockViolation));
  EXPECT_TRUE(lockFile());
  first.reset();
  EXPECT_FALSE(lockFile());
  EXPECT_EQ(files.removeDirectory(kLockPath), dos::kPathNotFound);  // gone with it
  EXPECT_TRUE(take(owner(2), {0ms}));
}

TEST_F(LockFileTest, AStaleLockIsTakenOverAndTheTakerSaysWhose) {
  const std::string fresh = lockText({77, "ws2", "Linux", secondsNow()});
  struct Case {
    const char* name;
    std::optional<std::string> text;
    HolderState holder;
    std::string tookOver;  // what the taker names
  } cases[] = {
      {"its process ended", fresh, HolderState::Ended, "process 77 on ws2 (Linux) at"},
      {"taken long ago", lockText({77, "ws2", "Linux", secondsNow() - 3600}), HolderState::Running,
       "taken more than 10 minutes ago"},
      {"its taker killed before it wrote", "", HolderState::Unknown,
       "an unreadable lock, unchanged for 40 ms"},
      {"its taker killed before it made the file", std::nullopt, HolderState::Unknown,
       "an unreadable lock, unchanged for 40 ms"},
      {"seen unchanged longer than a save", fresh, HolderState::Unknown, "unchanged for 40 ms"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    leaveLock(c.text);
    std::unique_ptr<DirectoryLock> lock = take(owner(1, c.holder), {2000ms, 40ms});
    ASSERT_TRUE(lock);
    EXPECT_NE(lock->tookOver().find(c.tookOver), std::string::npos) << lock->tookOver();
    EXPECT_EQ(parseLockText(lockFile().value_or(""))->process, 1u);
    lock.reset();
  }
}

// A holder that may still be saving, and one this workstation sees running
// however long it holds the lock (short of kStaleAfter), keep it.
TEST_F(LockFileTest, ALiveHolderIsWaitedForAndKeepsItsLock) {
  const std::string held = lockText({77, "ws2", "Linux", secondsNow()});
  leaveLock(held);
  EXPECT_FALSE(take(owner(1), {60ms, 5000ms}, dos::kLockViolation));
  EXPECT_EQ(lockFile(), held);
  EXPECT_FALSE(take(owner(1, HolderState::Running), {100ms, 10ms}, dos::kLockViolation));
  EXPECT_EQ(lockFile(), held);
}

// The lock is out of the way before its holder's file is erased: a holder
// killed while it removes the lock leaves no lock without that file (which
// others would take over only once it had stood unchanged for the longest
// save). Here the erase of the file in the lock refuses; the lock goes all
// the same, and the next run takes it at once.
TEST_F(LockFileTest, ALockIsRenamedAsideBeforeItsHolderFileIsErased) {
  FaultInjectingFileSystem faulty(files);
  faulty.failErase(kHolderPath, dos::kAccessDenied);
  std::unique_ptr<DirectoryLock> lock;
  ASSERT_EQ(lockWithFile(faulty, kMailbox, owner(1), {0ms}, lock), dos::kSuccess);
  lock.reset();
  EXPECT_FALSE(lockFile());
  std::unique_ptr<DirectoryLock> next = take(owner(2), {0ms});
  ASSERT_TRUE(next);
  EXPECT_EQ(next->tookOver(), "");
  next.reset();
  dos::DosError error = dos::kSuccess;
  EXPECT_FALSE(files.findFirst(std::string(kMailbox) + "\\*.*", attribute::kDirectory, error))
      << "a directory of the lock was left";
}

TEST_F(LockFileTest, AMissingDirectoryIsAnError) {
  std::unique_ptr<DirectoryLock> lock;
  EXPECT_EQ(lockWithFile(files, "C:\\PMAIL\\NOBODY", owner(1), {0ms}, lock), dos::kPathNotFound);
  EXPECT_FALSE(lock);
}

}  // namespace
}  // namespace tessaryn::platform
