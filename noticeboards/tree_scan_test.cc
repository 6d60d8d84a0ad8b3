#include "noticeboards/tree_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "noticeboards/testing/noticeboard_fixture.h"
#include "platform/environment_drives.h"
#include "platform/file_system_wrapper.h"
#include "platform/held_directory_wrapper.h"
#include "platform/testing/fault_injecting_file_system.h"
#include "platform/testing/fake_system.h"
#include "testsupport/temp_dir.h"
#ifndef _WIN32
#include "platform/linux/linux_file_system.h"
#endif

namespace tessaryn {
namespace {

TEST(MessageId, HexadecimalBaseNamePaddedToEightCharacters) {
  struct Case {
    const char* name;
    std::uint32_t id;
  };
  const Case cases[] = {
      {"1A2B3C4D.CNB", 0x1A2B3C4D}, {"ABC.CNB", 0xABC},    {"MSG1.CNB", 0},
      {"00000000.CNB", 0},          {"0000001G.CNB", 0x1}, {"123456789.CNB", 0x12345678},
      {"FFFFFFFF.CNB", 0xFFFFFFFF}, {"1a.CNB", 0x1},  // lower case is no digit
  };
  for (const Case& c : cases) EXPECT_EQ(messageIdOf(c.name), c.id) << c.name;
}

class TreeScanTest : public ::testing::Test {
 protected:
  TreeScanTest() { fixture.trace.setOn(false); }
  void board(const std::string& directory, const std::string& descriptor = "") {
    fixture.files.addFile(directory + "\\nb.id", descriptor);
  }
  void message(const std::string& path) { fixture.files.addFile(path, "Subject: x\r\n"); }
  std::vector<std::string> scan() {
    NoticeboardScan scan(fixture.services(), fixture.screen(), fixture.options,
                         NoticeboardReader{fixture.viewer, selection, readStatus, 0}, decoding);
    count = scan.runNoticeboardSummary(root).count;
    return fixture.takeLines();
  }
  // vorlund -k over `files` (a wrapper of the fixture's, or a host): the
  // count it found.
  std::int16_t killThrough(platform::FileSystem& files) {
    fixture.options.expiryMode = true;
    fixture.options.killExpired = true;
    const platform::Platform& memory = fixture.platform;
    platform::Platform through{
        memory.system,       files,          memory.console, memory.country, memory.processes,
        memory.netwareShell, memory.reasons, memory.speaker, memory.tick};
    const RunServices run{through,       fixture.nls,        fixture.netware, fixture.programOutput,
                          fixture.trace, fixture.diagnostics};
    NoticeboardScan scan(run, fixture.screen(), fixture.options,
                         NoticeboardReader{fixture.viewer, selection, readStatus, 0}, decoding);
    return scan.runNoticeboardSummary(root).count;
  }
  testing::NoticeboardFixture fixture;
  Selection selection{fixture.nls, fixture.trace};
  ReadStatusList readStatus;
  ProgramLocation location;
  CharsetTables charsets{fixture.files, fixture.trace, location};
  HeaderDecoding decoding{fixture.nls, charsets, fixture.trace};
  std::string root = "C:\\NB";
  std::int16_t count = 0;  // what the last scan found
};

TEST_F(TreeScanTest, TreeDeeperThanTheDepthCounterEnds) {
  // A chain of 300 nested noticeboards with a message at the bottom: the
  // 8-bit depth stops the walk before it wraps round to the root's value.
  board("C:\\NB");
  std::string path = "C:\\NB";
  for (int level = 0; level < 300; ++level) {
    path += "\\D";
    board(path);
  }
  message(path + "\\00000001.CNB");
  message("C:\\NB\\D\\00000002.CNB");
  EXPECT_EQ(scan(), (std::vector<std::string>{"    1  <Root/Top Level>", " ",
                                              "1 new or unread noticeboard messages"}));
  EXPECT_EQ(count, 1);
}

// Faults at the host's primitives, some met first by the threads that read
// the tree ahead: every line (the trace and the standard error's among them)
// is what the walk alone writes. A chain deeper than the threads read ahead
// is read by the walk itself below that.
class TreeScanAheadTest : public TreeScanTest {};

TEST_F(TreeScanAheadTest, FaultsMetAheadAreToldAsTheWalkAloneTellsThem) {
  fixture.trace.setOn(true);
  board("C:\\NB", "SHORTNAME:Main\r\n");
  for (const char* name : {"A", "B", "Locked", "Short", "Gone", "F"}) {
    const std::string directory = std::string("C:\\NB\\") + name;
    board(directory, "LONGNAME:Board " + std::string(name) + "\r\n");
    for (const char* below : {"X", "Y"}) {
      board(directory + "\\" + below);
      for (int id = 1; id <= 12; ++id) message(directory + "\\" + below + "\\" + std::to_string(id) + ".CNB");
    }
    for (int id = 0x10; id <= 0x1C; ++id) message(directory + "\\000000" + std::to_string(id) + ".CNB");
  }
  fixture.files.addFile("C:\\NB\\Odd\\NB.ID", "LONGNAME:Spelt otherwise\r\n");
  message("C:\\NB\\Odd\\00000001.CNB");
  std::string deep = "C:\\NB\\F";
  for (int level = 0; level < 70; ++level) board(deep += "\\D");
  message(deep + "\\00000002.CNB");
  testing::MemoryHost& host = fixture.files.host();
  host.fail(testing::HostCall::Names, "Locked", dos::kAccessDenied);
  host.fail(testing::HostCall::OpenDirectory, "Short", dos::kNotEnoughMemory);
  host.fail(testing::HostCall::OpenDirectory, "Gone", dos::kPathNotFound);
  host.fail(testing::HostCall::Examine, "00000014.CNB", dos::kAccessDenied);
  host.fail(testing::HostCall::Read, "NB.ID", dos::kReadFault);
  std::vector<std::string> alone;
  std::string aloneErrors;
  for (std::size_t threads : {1, 4, 8}) {
    SCOPED_TRACE(threads);
    fixture.files.setWalksAhead(threads);
    fixture.files.forgetListings();
    const std::vector<std::string> lines = scan();
    const std::string errors = std::exchange(fixture.console.standardError, "");
    if (threads == 1) {
      alone = lines;
      aloneErrors = errors;
      ASSERT_GT(alone.size(), 250u);
      EXPECT_NE(errors.find("cannot read the noticeboard C:\\NB\\LOCKED"), std::string::npos);
    } else {
      EXPECT_EQ(lines, alone);
      EXPECT_EQ(errors, aloneErrors);
    }
    EXPECT_EQ(fixture.files.openHandles(), 0);
  }
}

TEST_F(TreeScanTest, CountersStopAt32767) {
  board("C:\\NB");
  for (int i = 1; i <= 32800; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "%08X.CNB", i);
    message(std::string("C:\\NB\\") + name);
  }
  fixture.options.showAllInTotal = true;
  EXPECT_EQ(scan().back(),
            "32767 new or unread noticeboard messages; 32767 total noticeboard messages ");
  EXPECT_EQ(count, 99);
}

TEST_F(TreeScanTest, MarkReadRecordsCountedMessagesOfWantedNoticeboards) {
  board("C:\\NB", "SHORTNAME:Main\r\n");
  board("C:\\NB\\Staff");
  board("C:\\NB\\Sales");
  message("C:\\NB\\0000001A.CNB");
  message("C:\\NB\\Staff\\0000001B.CNB");
  message("C:\\NB\\Sales\\0000001C.CNB");
  fixture.files.addFile("C:\\NB\\Sales\\00000009.CNB", "");  // empty: no message
  selection.addSelection("SALES", SelectionKind::Unselect);
  fixture.options.markRead = true;
  scan();
  EXPECT_EQ(count, 2);

  // Records are made as messages are met: STAFF's first, then the root's
  // (after its listing reached STAFF), each at the head of the list.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> records;
  for (const ReadRecord& r : readStatus.records()) records.push_back({r.nameKey, r.slots[0]});
  EXPECT_EQ(records, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                         {nameKey(""), 0x1A}, {nameKey("STAFF"), 0x1B}}));

  fixture.options.markRead = false;
  scan();
  EXPECT_EQ(count, 0);
}

// A file system whose held directories list each file with an identity
// other than the one their open gives, as a FUSE mount of a case-blind share
// numbers the listed spelling and the looked-up one apart.
class ListingNumbersApart final : public platform::FileSystemWrapper {
 public:
  using FileSystemWrapper::FileSystemWrapper;
  dos::DosError holdDirectory(std::string_view path, platform::HoldFor purpose,
                              std::unique_ptr<platform::HeldDirectory>& held) override {
    const dos::DosError error = FileSystemWrapper::holdDirectory(path, purpose, held);
    if (!error) held = std::make_unique<Held>(std::move(held));
    return error;
  }

 private:
  struct Search final : platform::DirectorySearch {
    explicit Search(std::unique_ptr<platform::DirectorySearch> inner) : inner(std::move(inner)) {}
    bool next(platform::DirEntry& entry) override {
      if (!inner->next(entry)) return false;
      entry.identity.file += 1000;
      return true;
    }
    std::unique_ptr<platform::DirectorySearch> inner;
  };
  struct Held final : platform::HeldDirectoryWrapper {
    using HeldDirectoryWrapper::HeldDirectoryWrapper;
    std::unique_ptr<platform::DirectorySearch> findFirst(std::string_view pattern,
                                                         std::uint8_t attributes,
                                                         dos::DosError& error) override {
      auto search = HeldDirectoryWrapper::findFirst(pattern, attributes, error);
      if (!search) return nullptr;
      return std::make_unique<Search>(std::move(search));
    }
  };
};

// -k deletes the expired messages, empty or with a header read, though the
// listing numbers files apart from their opens.
TEST_F(TreeScanTest, KillDeletesWhereTheListingNumbersFilesApartFromTheirOpens) {
  board("C:\\NB", "");
  board("C:\\NB\\B", "");
  fixture.files.addFile("C:\\NB\\B\\00000041.CNB", "");  // empty: expired
  fixture.files.addFile("C:\\NB\\00000042.CNB", "");
  message("C:\\NB\\B\\00000043.CNB");
  ListingNumbersApart files(fixture.files);
  EXPECT_EQ(killThrough(files), 3);
  EXPECT_FALSE(fixture.files.exists("C:\\NB\\B\\00000041.CNB"));
  EXPECT_FALSE(fixture.files.exists("C:\\NB\\00000042.CNB"));
  EXPECT_FALSE(fixture.files.exists("C:\\NB\\B\\00000043.CNB"));
  EXPECT_EQ(fixture.console.standardError, "");
}

// A file system whose held directories let a change run just before each
// open through them: another program at work between the listing and the
// delete.
class ChangedBeforeOpen final : public platform::FileSystemWrapper {
 public:
  ChangedBeforeOpen(platform::FileSystem& target, std::function<void(std::string_view)> change)
      : FileSystemWrapper(target), change_(std::move(change)) {}
  dos::DosError holdDirectory(std::string_view path, platform::HoldFor purpose,
                              std::unique_ptr<platform::HeldDirectory>& held) override {
    const dos::DosError error = FileSystemWrapper::holdDirectory(path, purpose, held);
    if (!error) held = std::make_unique<Held>(std::move(held), change_);
    return error;
  }

 private:
  struct Held final : platform::HeldDirectoryWrapper {
    Held(std::unique_ptr<platform::HeldDirectory> inner,
         const std::function<void(std::string_view)>& change)
        : HeldDirectoryWrapper(std::move(inner)), change(change) {}
    dos::DosError open(std::string_view name, platform::FileHandle& handle,
                       platform::FileIdentity& identity) override {
      change(name);
      return HeldDirectoryWrapper::open(name, handle, identity);
    }
    const std::function<void(std::string_view)>& change;
  };
  std::function<void(std::string_view)> change_;
};

// An empty message is judged expired by its listing alone; a fresh message
// moved onto its name before the delete is another file, and stays.
TEST_F(TreeScanTest, KillLeavesAFreshMessageMovedOntoAnEmptyOnesName) {
  board("C:\\NB", "");
  fixture.files.addFile("C:\\NB\\00000041.CNB", "");  // empty: expired
  fixture.files.addFile("C:\\NB\\00000042.CNB", "");
  ChangedBeforeOpen files(fixture.files, [&](std::string_view name) {
    if (name == "00000041.CNB") fixture.files.addFile("C:\\NB\\00000041.CNB", "From: fresh\r\n");
  });
  EXPECT_EQ(killThrough(files), 2);
  EXPECT_TRUE(fixture.files.exists("C:\\NB\\00000041.CNB"));
  EXPECT_FALSE(fixture.files.exists("C:\\NB\\00000042.CNB"));
  EXPECT_NE(fixture.console.standardError.find(
                "00000041.CNB: it was replaced or removed after it was judged"),
            std::string::npos)
      << fixture.console.standardError;
}

#ifndef _WIN32
// -k on the real file system, whose board directory is swapped for a link to
// a directory outside the tree once the scan has checked it: the delete goes
// through the directory checked (now at its new name inside the tree), and
// the file of the same name outside stays.
TEST_F(TreeScanTest, KillDeletesInTheDirectoryItCheckedThoughItsPathNowLeadsOut) {
  testing::TempDir tmp;
  tmp.write("nb/nb.id", "");
  tmp.write("nb/B/nb.id", "");
  tmp.write("nb/B/00000041.CNB", "");  // empty: expired
  tmp.write("Outside/00000041.CNB", "someone else's");
  testing::FakeSystem system({{"DOS_DRIVE_C", tmp.path()}});
  platform::EnvironmentDrives drives(system);
  platform::LinuxFileSystem host({&drives}, tmp / "no-mounts");
  platform::FaultInjectingFileSystem files(host);
  files.afterHolding([&](std::string_view path) {
    if (path != "C:\\NB\\B") return;
    std::filesystem::rename(tmp / "nb/B", tmp / "nb/Moved");
    std::filesystem::create_directory_symlink("../Outside", tmp / "nb/B");
  });
  EXPECT_EQ(killThrough(files), 1);
  EXPECT_FALSE(tmp.exists("nb/Moved/00000041.CNB"));
  EXPECT_EQ(tmp.read("Outside/00000041.CNB"), "someone else's");
}
#endif

}  // namespace
}  // namespace tessaryn
