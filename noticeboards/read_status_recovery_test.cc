// A save interrupted between its renames, and the files earlier saves left.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "noticeboards/read_status_file.h"
#include "noticeboards/testing/noticeboard_fixture.h"
#include "noticeboards/testing/read_records.h"
#include "platform/testing/fault_injecting_file_system.h"

namespace tessaryn {
namespace {

// Puts a mailbox into the states a broken-off save can leave and checks what loading and saving
// make of them. Files are built as bytes with readStatusBytes, loaded into a ReadStatusList,
// marked through findReadRecord and checkRead, and compared as bytes again after writeReadStatus.
// Where a test loads, that comes first, since the load decides whether nb.~pm goes back to NB.PM#
// and whether the list may be saved at all. Trace lines pile up in the fixture, so they are
// drained before a save whose own lines are checked.
const std::string kDir = "C:\\PMAIL\\JOHN";

// Records of the noticeboards "A" and "B" holding one identifier.
ReadRecord recordWith(std::uint32_t id) { return testing::readRecordOf(0x00410041, 0, 1, {id}); }
ReadRecord recordOfB(std::uint32_t id) { return testing::readRecordOf(0x00420042, 0, 1, {id}); }

using testing::firstSlots;

// The run was killed after NB.PM# became nb.~pm and before nb.### (here cut
// short) became NB.PM#.
class InterruptedSaveTest : public ::testing::Test {
 protected:
  // Default member initializers run before this body, so oldFile and newFile are filled although
  // they are declared last. NB.PM# stays absent, which is the condition for putting the backup
  // back.
  InterruptedSaveTest() {
    fixture.files.addFile(kDir + "\\nb.~pm", oldFile);
    // A record takes 128 bytes, so these 100 do not hold even the one record of newFile.
    fixture.files.addFile(kDir + "\\nb.###", newFile.substr(0, 100));
  }
  std::optional<std::string> file(const std::string& name) {
    // Empty when there is no such file, so EXPECT_FALSE on the result checks for absence.
    return fixture.files.contents(kDir + "\\" + name);
  }

  testing::NoticeboardFixture fixture;
  ReadStatusList list;
  const std::string oldFile = testing::readStatusBytes({recordWith(1), recordOfB(3)});
  // The two files share no identifier, so the slots of a loaded list tell its source: 1 and 3 come
  // from the backup, 2 from this file.
  const std::string newFile = testing::readStatusBytes({recordWith(2)});
};

TEST_F(InterruptedSaveTest, LoadPutsTheBackupBackAndNeverUsesTheTemporaryFile) {
  list = loadReadStatus(fixture.files, fixture.trace, fixture.homeMailbox);
  EXPECT_EQ(firstSlots(list), (std::vector<std::uint32_t>{1, 3}));
  EXPECT_EQ(file("NB.PM#"), oldFile);
  EXPECT_FALSE(file("nb.~pm"));
  auto trace = fixture.takeLinesStartingWith("#");
  // Fatal on purpose: the lines below index the first three entries.
  ASSERT_GE(trace.size(), 3u);
  EXPECT_EQ(trace[0], "# " + kDir + "\\nb.~pm restored as nb.pm# after an interrupted save");
  EXPECT_EQ(trace[1], "# " + kDir + "\\nb.### left by an interrupted save: not used");
  // The size is counted in records: two of 128 bytes, so the whole backup was read under its
  // restored name.
  EXPECT_EQ(trace[2], "# " + kDir + "\\nb.pm# size=2*128");
}

TEST_F(InterruptedSaveTest, ABackupThatCannotBeRenamedIsReadInPlaceAndKeptBySave) {
  platform::FaultInjectingFileSystem faulty(fixture.files);
  faulty.failRename(kDir + "\\nb.~pm", dos::kAccessDenied);
  EXPECT_EQ(recoverInterruptedSave(faulty, fixture.trace, kDir), kDir + "\\nb.~pm");
  loadReadStatusFile(faulty, fixture.trace, kDir + "\\nb.~pm", list);
  EXPECT_EQ(firstSlots(list), (std::vector<std::uint32_t>{1, 3}));

  // The save writes the list (old records and the new one) as NB.PM# and
  // leaves the backup, the only other copy, alone.
  std::optional<ReadStatusList::Node> node = findReadRecord(list, {0x00410041, 0, 1});
  EXPECT_TRUE(checkRead(list, node, 1, {0x00410041, 0, 1}, true));
  EXPECT_FALSE(checkRead(list, node, 2, {0x00410041, 0, 1}, true));
  fixture.takeLines();
  EXPECT_EQ(writeReadStatus(faulty, fixture.trace, kDir, list), SaveResult::Saved);
  EXPECT_EQ(file("nb.~pm"), oldFile);
  ReadRecord merged = recordWith(1);
  merged.slots[1] = 2;
  EXPECT_EQ(file("NB.PM#"), testing::readStatusBytes({merged, recordOfB(3)}));
  const auto trace = fixture.takeLinesStartingWith("#");
  auto traced = [&](const std::string& line) {
    return std::find(trace.begin(), trace.end(), "# " + kDir + line) != trace.end();
  };
  EXPECT_TRUE(traced("\\nb.### left by an earlier save: erased"));
  EXPECT_TRUE(traced("\\nb.~pm kept: there is no nb.pm#"));
}

TEST_F(InterruptedSaveTest, NothingIsRestoredWhileTheReadStatusIsThere) {
  fixture.files.addFile(kDir + "\\NB.PM#", newFile);
  list = loadReadStatus(fixture.files, fixture.trace, fixture.homeMailbox);
  // Slot 2 shows that NB.PM# won over the backup, whose records would give 1 and 3.
  EXPECT_EQ(firstSlots(list), (std::vector<std::uint32_t>{2}));
  EXPECT_EQ(file("nb.~pm"), oldFile);
  EXPECT_EQ(fixture.takeLinesStartingWith("# " + kDir + "\\nb.~pm"), std::vector<std::string>{});
}

TEST_F(InterruptedSaveTest, AMailboxThatStaysLockedIsReadButNeverReplaced) {
  platform::FaultInjectingFileSystem faulty(fixture.files);
  faulty.failLock(dos::kLockViolation);
  ReadStatusList list = loadReadStatus(faulty, fixture.trace, kDir);
  EXPECT_TRUE(list.fileUnread());
  EXPECT_FALSE(file("NB.PM#"));  // no recovery without the lock
  // Not saved either, and the save says why (the lock, not the file).
  EXPECT_EQ(writeReadStatus(faulty, fixture.trace, kDir, list), SaveResult::NotLocked);
  EXPECT_EQ(file("nb.~pm"), oldFile);
  auto trace = fixture.takeLinesStartingWith("# " + kDir + " lock");
  EXPECT_EQ(trace, (std::vector<std::string>{
                       "# " + kDir + " lock error=33",
                       "# " + kDir + " locked by another run at the load: nb.pm# not replaced"}));
}

// Another run's save has put its NB.PM# in place and holds the lock still
// (it has yet to remove it): the file that opens is that save's whole
// result, read without waiting for the lock; nothing is restored.
TEST_F(InterruptedSaveTest, AReadStatusInPlaceIsReadWhileAnotherRunHoldsTheLock) {
  fixture.files.addFile(kDir + "\\NB.PM#", newFile);
  platform::FaultInjectingFileSystem faulty(fixture.files);
  faulty.failLock(dos::kLockViolation);
  list = loadReadStatus(faulty, fixture.trace, kDir);
  EXPECT_EQ(firstSlots(list), (std::vector<std::uint32_t>{2}));
  EXPECT_FALSE(list.fileUnread());
  EXPECT_FALSE(list.lockedOut());
  EXPECT_EQ(file("nb.~pm"), oldFile);
  EXPECT_EQ(fixture.takeLinesStartingWith("# " + kDir + " lock"), std::vector<std::string>{});
  // Its save waits for the lock as any save does: once free, it goes through.
  std::optional<ReadStatusList::Node> node = findReadRecord(list, {0x00410041, 0, 1});
  EXPECT_FALSE(checkRead(list, node, 4, {0x00410041, 0, 1}, true));  // new: now read
  EXPECT_EQ(writeReadStatus(faulty, fixture.trace, kDir, list), SaveResult::NotLocked);
  EXPECT_EQ(writeReadStatus(fixture.files, fixture.trace, kDir, list), SaveResult::Saved);
  ReadRecord both = recordWith(2);
  both.slots[1] = 4;
  EXPECT_EQ(file("NB.PM#"), testing::readStatusBytes({both}));
}

TEST(LeftoverTemporaryFile, IsErasedBeforeTheNewOneIsWritten) {
  testing::NoticeboardFixture fixture;
  fixture.files.addFile(kDir + "\\NB.PM#", testing::readStatusBytes({recordWith(1)}));
  fixture.files.addFile(kDir + "\\nb.###", "partial");
  ReadStatusList list = loadReadStatus(fixture.files, fixture.trace, kDir);
  std::optional<ReadStatusList::Node> node = findReadRecord(list, {0x00410041, 0, 1});
  EXPECT_FALSE(checkRead(list, node, 2, {0x00410041, 0, 1}, true));
  fixture.takeLines();
  EXPECT_EQ(writeReadStatus(fixture.files, fixture.trace, kDir, list), SaveResult::Saved);
  ReadRecord both = recordWith(1);
  both.slots[1] = 2;
  EXPECT_EQ(fixture.files.contents(kDir + "\\NB.PM#"), testing::readStatusBytes({both}));
  EXPECT_FALSE(fixture.files.exists(kDir + "\\nb.###"));
  EXPECT_EQ(fixture.takeLinesStartingWith("# " + kDir + "\\nb.###"),
            (std::vector<std::string>{"# " + kDir + "\\nb.### left by an earlier save: erased",
                                      "# " + kDir + "\\nb.### create"}));
}

TEST(LeftoverTemporaryFile, ThatCannotBeErasedStopsTheSave) {
  testing::NoticeboardFixture fixture;
  const std::string old = testing::readStatusBytes({recordWith(1)});
  fixture.files.addFile(kDir + "\\NB.PM#", old);
  fixture.files.addFile(kDir + "\\nb.###", "partial");
  platform::FaultInjectingFileSystem faulty(fixture.files);
  faulty.failErase(kDir + "\\nb.###", dos::kAccessDenied);
  ReadStatusList list;
  // Filled directly rather than loaded, as only the save is under test. The erase fails before
  // NB.PM# is touched, so both files keep their contents.
  list.assign({recordWith(2)});
  EXPECT_EQ(writeReadStatus(faulty, fixture.trace, kDir, list), SaveResult::NotCreated);
  EXPECT_EQ(fixture.files.contents(kDir + "\\NB.PM#"), old);
  EXPECT_EQ(fixture.files.contents(kDir + "\\nb.###"), "partial");
}

}  // namespace
}  // namespace tessaryn
