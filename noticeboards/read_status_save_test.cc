#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "noticeboards/read_status.h"
#include "noticeboards/testing/noticeboard_fixture.h"
#include "noticeboards/testing/read_records.h"
#include "platform/testing/fault_injecting_file_system.h"

namespace tessaryn {
namespace {


const std::string kDir = "C:\\PMAIL\\JOHN";

// A record of the noticeboard "A" holding one identifier.
ReadRecord recordWith(std::uint32_t id) { return testing::readRecordOf(0x00410041, 0, 1, {id}); }

// The home mailbox holds an old read status (identifier 1) and a stale
// backup; the list to save holds identifier 2.
class SaveReadStatusTest : public ::testing::Test {
 protected:
  SaveReadStatusTest() : faulty(fixture.files) {
    fixture.files.addFile(kDir + "\\NB.PM#", oldFile);
    fixture.files.addFile(kDir + "\\NB.~PM", "stale backup");
    list.assign({recordWith(2)});
  }
  SaveResult save() { return writeReadStatus(faulty, fixture.trace, kDir, list); }
  std::optional<std::string> file(const std::string& name) {
    return fixture.files.contents(kDir + "\\" + name);
  }

  testing::NoticeboardFixture fixture;
  platform::FaultInjectingFileSystem faulty;
  ReadStatusList list;
  const std::string oldFile = testing::readStatusBytes({recordWith(1)});
  const std::string newFile = testing::readStatusBytes({recordWith(2)});
};

TEST_F(SaveReadStatusTest, ReplacesTheFileAndKeepsTheOldOneAsBackup) {
  EXPECT_EQ(save(), SaveResult::Saved);
  EXPECT_EQ(file("NB.PM#"), newFile);
  EXPECT_EQ(file("nb.~pm"), oldFile);
  EXPECT_FALSE(file("nb.###"));
  EXPECT_EQ(fixture.files.openHandles(), 0);
  EXPECT_EQ(fixture.takeLinesStartingWith("#"),
            (std::vector<std::string>{
                "# " + kDir + "\\nb.### create",
                "# " + kDir + "\\nb.~pm erase",
                "# " + kDir + "\\nb.pm# rename OK; new nb.pm#  rename OK",
            }));
}

TEST_F(SaveReadStatusTest, FirstSaveWithoutAnOldFile) {
  ASSERT_EQ(fixture.files.erase(kDir + "\\NB.PM#"), dos::kSuccess);
  EXPECT_EQ(save(), SaveResult::Saved);
  EXPECT_EQ(file("NB.PM#"), newFile);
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
      {"commit fails", [](auto& fs) { fs.failCommit(dos::kWriteFault); }, SaveResult::NotWritten},
      {"close fails", [](auto& fs) { fs.failClose(dos::kWriteFault); }, SaveResult::NotWritten},
      {"backup rename denied",
       [](auto& fs) { fs.failRename(kDir + "\\nb.pm#", dos::kAccessDenied); },
       SaveResult::BackupFailed},
      {"old backup cannot be erased",
       [](auto& fs) { fs.failErase(kDir + "\\nb.~pm", dos::kAccessDenied); },
       SaveResult::BackupFailed},
      {"final rename fails",
       [](auto& fs) { fs.failRename(kDir + "\\nb.###", dos::kAccessDenied); },
       SaveResult::NotRenamed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::NoticeboardFixture fresh;
    fresh.files.addFile(kDir + "\\NB.PM#", oldFile);
    fresh.files.addFile(kDir + "\\NB.~PM", "stale backup");
    platform::FaultInjectingFileSystem fs(fresh.files);
    c.inject(fs);
    EXPECT_EQ(writeReadStatus(fs, fresh.trace, kDir, list), c.result);
    // Pegasus Mail still finds the old read status where it looks for it.
    EXPECT_EQ(fresh.files.contents(kDir + "\\NB.PM#"), oldFile);
    EXPECT_EQ(fresh.files.openHandles(), 0);
  }
}

TEST_F(SaveReadStatusTest, FinalRenameFailureKeepsTheNewContentsBeside) {
  faulty.failRename(kDir + "\\nb.###", dos::kAccessDenied);
  EXPECT_EQ(save(), SaveResult::NotRenamed);
  EXPECT_EQ(file("nb.###"), newFile);
  EXPECT_EQ(file("NB.PM#"), oldFile);
}

TEST_F(SaveReadStatusTest, ServerPrefixOfTheMailboxIsNotPartOfThePath) {
  fixture.files.addFile("SYS:MAIL\\1A0002F\\NB.PM#", oldFile);
  fixture.homeMailbox = "fs1\\SYS:MAIL\\1A0002F";
  EXPECT_EQ(saveReadStatus(fixture.files, fixture.netware, fixture.nls, fixture.trace, fixture.homeMailbox, list), SaveResult::Saved);
  EXPECT_EQ(fixture.files.contents("SYS:MAIL\\1A0002F\\NB.PM#"), newFile);
}

}  // namespace
}  // namespace tessaryn
