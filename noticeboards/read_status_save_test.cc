#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "noticeboards/read_status_file.h"
#include "noticeboards/testing/noticeboard_fixture.h"
#include "noticeboards/testing/read_records.h"
#include "platform/testing/fault_injecting_file_system.h"

namespace tessaryn {
namespace {

const std::string kDir = "C:\\PMAIL\\JOHN";

// Used with depth 0 and length 1 both in recordOf and in markRead. The three must agree, or a mark
// would miss the record loaded from the file.
constexpr std::uint32_t kKeyOfA = 0x00410041;

// A record of the noticeboard "A" holding these identifiers.
ReadRecord recordOf(std::initializer_list<std::uint32_t> ids) {
  return testing::readRecordOf(kKeyOfA, 0, 1, ids);
}

// The names of the files in `dir`, as the directory lists them.
std::vector<std::string> namesIn(platform::FileSystem& files, const std::string& dir) {
  dos::DosError error = dos::kSuccess;
  std::vector<std::string> names;
  auto search = files.findFirst(dir + "\\*.*", platform::attribute::kHidden, error);
  for (platform::DirEntry entry; search && search->next(entry);)
    if (!(entry.attributes & platform::attribute::kDirectory)) names.push_back(entry.name);
  return names;
}

// A record of the noticeboard `key` (level 0, a name of one character) with
// every slot used.
ReadRecord fullRecord(std::uint32_t key) {
  ReadRecord r = testing::readRecordOf(key, 0, 1, {});
  for (std::size_t i = 0; i < kReadSlots; ++i) r.slots[i] = key + static_cast<std::uint32_t>(i);
  return r;
}

// Marks `id` read in the noticeboard "A" (depth 0, a name of one character).
void markRead(ReadStatusList& list, std::uint32_t id) {
  std::optional<ReadStatusList::Node> node = findReadRecord(list, {kKeyOfA, 0, 1});
  static_cast<void>(checkRead(list, node, id, {kKeyOfA, 0, 1}, true));  // new or not, now read
}

// The home mailbox holds an old read status (identifier 1) and a stale
// backup; the run loaded it and marked identifier 2.
class SaveReadStatusTest : public ::testing::Test {
 protected:
  // The wrapper is bound to fixture.files, so fixture has to be declared before faulty.
  SaveReadStatusTest() : faulty(fixture.files) {
    fixture.files.addFile(kDir + "\\NB.PM#", oldFile);
    // Not a valid read status, so a test can tell this backup from one made out of oldFile.
    fixture.files.addFile(kDir + "\\NB.~PM", "stale backup");
    list = loadReadStatus(fixture.files, fixture.trace, kDir);
    markRead(list, 2);
    // Drops the lines of the load, leaving the trace to the save alone.
    fixture.takeLines();
  }
  SaveResult save() { return writeReadStatus(faulty, fixture.trace, kDir, list); }
  std::optional<std::string> file(const std::string& name) {
    return fixture.files.contents(kDir + "\\" + name);
  }

  testing::NoticeboardFixture fixture;
  platform::FaultInjectingFileSystem faulty;
  ReadStatusList list;
  const std::string oldFile = testing::readStatusBytes({recordOf({1})});
  const std::string newFile = testing::readStatusBytes({recordOf({1, 2})});
};

TEST_F(SaveReadStatusTest, ReplacesTheFileAndKeepsTheOldOneAsBackup) {
  EXPECT_EQ(save(), SaveResult::Saved);
  EXPECT_EQ(file("NB.PM#"), newFile);
  EXPECT_EQ(file("nb.~pm"), oldFile);
  EXPECT_FALSE(file("nb.###"));
  EXPECT_EQ(fixture.files.openHandles(), 0);
  // The trace shows the sequence: nb.### is created, the stale backup is erased to free its name,
  // nb.pm# becomes nb.~pm, and nb.### becomes nb.pm#. Both renames share one line.
  EXPECT_EQ(fixture.takeLinesStartingWith("#"),
            (std::vector<std::string>{
                "# " + kDir + "\\nb.### create",
                "# " + kDir + "\\nb.~pm erase",
                "# " + kDir + "\\nb.pm# rename OK; new nb.pm#  rename OK",
            }));
}

// Another run saved while this one stood between its load and its save (at
// a page wait, say): the file is read again, and what both marked is saved.
TEST_F(SaveReadStatusTest, AFileWrittenSinceTheLoadKeepsTheOtherRunsMarks) {
  const ReadRecord ofB = testing::readRecordOf(0x00420042, 0, 1, {7});
  fixture.files.addFile(kDir + "\\NB.PM#", testing::readStatusBytes({recordOf({1, 3}), ofB}));
  EXPECT_EQ(save(), SaveResult::Saved);
  EXPECT_EQ(file("NB.PM#"), testing::readStatusBytes({recordOf({1, 3, 2}), ofB}));
  EXPECT_EQ(testing::firstSlots(list), (std::vector<std::uint32_t>{1, 7}));
  auto trace = fixture.takeLinesStartingWith("# " + kDir + "\\nb.pm# written");
  EXPECT_EQ(trace, std::vector<std::string>{"# " + kDir +
                                            "\\nb.pm# written since it was read: read again"});

  // Another program's file, of other noticeboards only: the marks go to new
  // records at its head.
  fixture.files.addFile(kDir + "\\NB.PM#", testing::readStatusBytes({ofB}));
  EXPECT_EQ(writeReadStatus(fixture.files, fixture.trace, kDir, list), SaveResult::Saved);
  EXPECT_EQ(file("NB.PM#"), testing::readStatusBytes({recordOf({2}), ofB}));
}

// A list of many records, marked at its head, in a chain in its middle and
// after its last chain: the file holds the list's records in list order.
TEST_F(SaveReadStatusTest, ALargeListIsSavedAsItsRecordsInListOrder) {
  std::vector<ReadRecord> records;
  for (std::uint32_t key = 1; key <= 2000; ++key)
    records.push_back(key % 500 == 0 ? fullRecord(key) : testing::readRecordOf(key, 0, 1, {key}));
  fixture.files.addFile(kDir + "\\NB.PM#", testing::readStatusBytes(records));
  ReadStatusList large = loadReadStatus(fixture.files, fixture.trace, kDir);
  for (std::uint32_t key : {1000u, 2000u, 0x7000000u, 7u}) {
    std::optional<ReadStatusList::Node> node = findReadRecord(large, {key, 0, 1});
    static_cast<void>(checkRead(large, node, 0x5000, {key, 0, 1}, true));  // new or not, now read
  }
  EXPECT_EQ(writeReadStatus(faulty, fixture.trace, kDir, large), SaveResult::Saved);
  const std::vector<ReadRecord> inOrder(large.records().begin(), large.records().end());
  EXPECT_EQ(inOrder.size(), records.size() + 3);  // two chains extended, one new
  EXPECT_EQ(file("NB.PM#"), testing::readStatusBytes(inOrder));
  EXPECT_EQ(inOrder.front().nameKey, 0x7000000u);
}

TEST_F(SaveReadStatusTest, AFileThatCannotBeReadAtTheSaveIsNotReplaced) {
  const std::string other = testing::readStatusBytes({recordOf({1, 3})});
  fixture.files.addFile(kDir + "\\NB.PM#", other);
  // Set after the load, so it meets the second reading that the changed file calls for. Without
  // that reading the other run's 3 would be lost, so the save stops before it creates nb.###.
  faulty.failOpen(kDir + "\\NB.PM#", dos::kSharingViolation);
  EXPECT_EQ(save(), SaveResult::ChangedUnread);
  EXPECT_EQ(file("NB.PM#"), other);
  EXPECT_FALSE(file("nb.###"));
}

// An NB.PM# the load could not open, or whose mailbox it could not lock,
// for want of a handle or memory is no missing file: the list says why it
// could not be read, and the save leaves the file as it was. (The load
// locks the mailbox only for a read status that is not there: one between
// a save's renames, here.)
TEST_F(SaveReadStatusTest, AFileNotReadForWantOfAResourceIsNeverReplaced) {
  const struct {
    bool lock;  // the lock fails, else the open
    dos::DosError error;
  } cases[] = {{false, dos::kTooManyOpenFiles},
               {false, dos::kNotEnoughMemory},
               {true, dos::kTooManyOpenFiles}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lock ? "lock " : "open ") + std::to_string(c.error));
    platform::FaultInjectingFileSystem shortOf(fixture.files);
    const std::string holder = c.lock ? "nb.~pm" : "NB.PM#";
    if (c.lock) {
      ASSERT_EQ(fixture.files.erase(kDir + "\\nb.~pm"), dos::kSuccess);
      ASSERT_EQ(fixture.files.rename(kDir + "\\NB.PM#", kDir + "\\nb.~pm"), dos::kSuccess);
      shortOf.failLock(c.error);
    } else {
      shortOf.failOpen(kDir + "\\nb.pm#", c.error);
    }
    ReadStatusList loaded = loadReadStatus(shortOf, fixture.trace, kDir);
    EXPECT_TRUE(loaded.fileUnread());
    EXPECT_EQ(loaded.unreadError(), c.error);
    markRead(loaded, 2);
    EXPECT_NE(writeReadStatus(fixture.files, fixture.trace, kDir, loaded), SaveResult::Saved);
    EXPECT_EQ(file(holder), oldFile);
  }
}

TEST_F(SaveReadStatusTest, FirstSaveWithoutAnOldFile) {
  testing::NoticeboardFixture fresh;
  // A missing file gives an empty list that may be saved, unlike a file that exists but could not
  // be read.
  ReadStatusList first = loadReadStatus(fresh.files, fresh.trace, kDir);
  markRead(first, 2);
  EXPECT_EQ(writeReadStatus(fresh.files, fresh.trace, kDir, first), SaveResult::Saved);
  EXPECT_EQ(fresh.files.contents(kDir + "\\NB.PM#"), testing::readStatusBytes({recordOf({2})}));
}

TEST_F(SaveReadStatusTest, NoFailureLosesTheOldReadStatus) {
  struct Case {
    const char* name;
    std::function<void(platform::FaultInjectingFileSystem&)> inject;
    SaveResult result;
  };
  const Case cases[] = {
      {"temporary file cannot be created",
       [](auto& fs) { fs.failCreate(kDir + "\\nb.###", dos::kAccessDenied); },
       SaveResult::NotCreated},
      {"record written short", [](auto& fs) { fs.shortenWrite(1); }, SaveResult::NotWritten},
      {"disk full", [](auto& fs) { fs.failWrite(dos::kDiskFull); }, SaveResult::NotWritten},
      {"commit fails", [](auto& fs) { fs.failCommit(dos::kWriteFault); }, SaveResult::NotWritten},
      {"close fails", [](auto& fs) { fs.failClose(dos::kWriteFault); }, SaveResult::NotWritten},
      {"backup rename denied",
       [](auto& fs) { fs.failRename(kDir + "\\nb.pm#", dos::kAccessDenied); },
       SaveResult::BackupFailed},
      {"old backup cannot be erased",
       [](auto& fs) { fs.failErase(kDir + "\\nb.~pm", dos::kAccessDenied); },
       SaveResult::BackupFailed},
      {"final rename fails", [](auto& fs) { fs.failRename(kDir + "\\nb.###", dos::kAccessDenied); },
       SaveResult::NotRenamed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::NoticeboardFixture fresh;
    fresh.files.addFile(kDir + "\\NB.PM#", oldFile);
    fresh.files.addFile(kDir + "\\NB.~PM", "stale backup");
    platform::FaultInjectingFileSystem fs(fresh.files);
    ReadStatusList marked = loadReadStatus(fresh.files, fresh.trace, kDir);
    markRead(marked, 2);
    c.inject(fs);
    EXPECT_EQ(writeReadStatus(fs, fresh.trace, kDir, marked), c.result);
    // Pegasus Mail still finds the old read status where it looks for it,
    // under the name it had, and the failed save left no nb.### of its own.
    EXPECT_EQ(fresh.files.contents(kDir + "\\NB.PM#"), oldFile);
    const std::vector<std::string> names = namesIn(fresh.files, kDir);
    EXPECT_EQ(std::count(names.begin(), names.end(), "NB.PM#"), 1) << names.size() << " files";
    EXPECT_FALSE(fresh.files.exists(kDir + "\\nb.###"));
    EXPECT_EQ(fresh.files.openHandles(), 0);
  }
}

TEST_F(SaveReadStatusTest, ServerPrefixOfTheMailboxIsNotPartOfThePath) {
  fixture.files.addFile("SYS:MAIL\\1A0002F\\NB.PM#", oldFile);
  fixture.homeMailbox = "fs1\\SYS:MAIL\\1A0002F";
  list = loadReadStatus(fixture.files, fixture.trace, fixture.homeMailbox);
  markRead(list, 2);
  EXPECT_EQ(saveReadStatus(fixture.files, fixture.netware, fixture.nls, fixture.trace,
                           fixture.homeMailbox, list),
            SaveResult::Saved);
  EXPECT_EQ(fixture.files.contents("SYS:MAIL\\1A0002F\\NB.PM#"), newFile);
}

}  // namespace
}  // namespace tessaryn
