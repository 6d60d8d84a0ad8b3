// What the program expects of a host file system, held against the one of
// the OS the build is for (LinuxFileSystem on Linux, WindowsFileSystem under
// Wine): the order and attributes of a directory search, the sharing modes,
// the DOS errors, renames and last-write times, from one set of cases.

#include "platform/host_file_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/open_file.h"
#include "platform/testing/sharing_cases.h"
#include "testsupport/temp_dir.h"

namespace tessaryn::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// Drive C: is the scratch directory.
class ScratchDrive final : public DriveMappings {
 public:
  explicit ScratchDrive(std::string directory) : directory_(std::move(directory)) {}
  std::optional<Mount> drive(char letter) const override {
    // Only an upper-case letter is answered, so the searches and renames spelled "c:\..." also
    // need the file system to raise the drive letter before it looks for a mapping.
    if (letter != 'C') return std::nullopt;
    return Mount{directory_, "C:"};
  }
  std::optional<Mount> volume(std::string_view, std::string_view) const override {
    return std::nullopt;
  }

 private:
  std::string directory_;
};

// GoogleTest builds a new fixture for each test, so no test sees another's files or handles.
class HostFileSystemContract : public ::testing::Test {
 protected:
  // `relative` written at `when`.
  void writeAt(const std::string& relative, const std::string& text, sys_seconds when) {
    // The text goes first: writing afterwards would move the last-write time to the present and
    // undo `when`.
    tmp.write(relative, text);
    fs::last_write_time(fs::path(tmp / relative), file_clock::from_sys(when));
  }
  std::vector<DirEntry> search(std::string_view pattern, std::uint8_t attributes,
                               dos::DosError& error) {
    std::vector<DirEntry> entries;
    // A null search leaves the list empty, so `error` is what tells a failed search from one
    // without entries.
    if (auto found = files->findFirst(pattern, attributes, error))
      for (DirEntry entry; found->next(entry);) entries.push_back(entry);
    return entries;
  }

  // The order of the members matters: `drive` needs the path of `tmp`, and `files` is given a
  // pointer to `drive`. They are destroyed in reverse, so `files` goes before the mapping it was
  // given.
  testing::TempDir tmp;
  ScratchDrive drive{tmp.path()};
  std::unique_ptr<FileSystem> files = hostFileSystem({&drive});
};

// Noon UTC keeps the local date within a day of the 5th: at UTC+14 it is 02:00 on the 6th, at
// UTC-12 it is 00:00 on the 5th.
const sys_seconds kMarch5 = sys_days{2026y / March / 5} + 12h;

TEST_F(HostFileSystemContract, SearchListsDirectoriesByNameThenFilesByLastWrite) {
  // Directories and files are created in another order than the one expected, so a host that
  // merely lists in order of creation does not pass.
  tmp.makeDir("box/ZETA");
  tmp.makeDir("box/ALPHA");
  writeAt("box/B.CNM", "bb", kMarch5 + 2min);
  writeAt("box/C.CNM", "ccc", kMarch5);
  writeAt("box/A.CNM", "a", kMarch5 + 2min);  // the same moment as B: by name
  writeAt("box/READONLY.CNM", "r", kMarch5 + 5min);
  fs::permissions(fs::path(tmp / "box/READONLY.CNM"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);

  dos::DosError error = dos::kSuccess;
  // The directory was made as "box" and is searched as "BOX", so this also needs a lookup without
  // letter case on a host that tells the two apart.
  std::vector<DirEntry> all = search("C:\\BOX\\*.*", attribute::kDirectory, error);
  ASSERT_EQ(error, dos::kSuccess);
  std::vector<std::string> names;
  for (const DirEntry& entry : all) names.push_back(entry.name);
  // Directories come first by name, then files from the oldest: C at 12:00, A and B both at 12:02
  // and so by name, READONLY at 12:05. The indexes used below rest on this order.
  EXPECT_EQ(names,
            (std::vector<std::string>{"ALPHA", "ZETA", "C.CNM", "A.CNM", "B.CNM", "READONLY.CNM"}));
  EXPECT_TRUE(all[0].attributes & attribute::kDirectory);
  // Index 3 is A.CNM, which holds the single byte "a"; index 5 is READONLY.CNM.
  EXPECT_EQ(all[3].size, 1u);
  EXPECT_FALSE(all[3].attributes & attribute::kReadOnly);
  EXPECT_TRUE(all[5].attributes & attribute::kReadOnly);

  // Without the directory bit the directories are left out; a pattern picks.
  EXPECT_EQ(search("C:\\BOX\\*.*", 0, error).size(), 4u);
  // Drive, path and pattern are all in lower case, and of the four files only B.CNM fits.
  EXPECT_EQ(search("c:\\box\\b*.cnm", 0, error).size(), 1u);
  fs::permissions(fs::path(tmp / "box/READONLY.CNM"), fs::perms::owner_write,
                  fs::perm_options::add);
}

TEST_F(HostFileSystemContract, LastWriteIsThePackedLocalDateAndTime) {
  writeAt("T.CNM", "t", kMarch5);
  writeAt("U.CNM", "u", kMarch5 + 2s);
  dos::DosError error = dos::kSuccess;
  // T.CNM is two seconds older than U.CNM, so it is entry 0.
  const std::vector<DirEntry> entries = search("C:\\*.CNM", 0, error);
  ASSERT_EQ(entries.size(), 2u);
  // Whatever the zone, 12:00 UTC is on the 4th to the 6th of March 2026.
  const std::uint32_t date = entries[0].packedTime >> 16;
  // The upper word packs the year since 1980 above bit 9, the month in bits 5 to 8 and the day in
  // bits 0 to 4. The 5th of March 2026 is 46 * 512 + 3 * 32 + 5 = 23653.
  EXPECT_EQ(date >> 9, 2026u - 1980u);
  EXPECT_EQ((date >> 5) & 0x0F, 3u);
  EXPECT_GE(date & 0x1F, 4u);
  EXPECT_LE(date & 0x1F, 6u);
  // Two seconds are one step of the packed time.
  EXPECT_EQ(entries[1].packedTime - entries[0].packedTime, 1u);
}

TEST_F(HostFileSystemContract, SharingModesHoldBetweenTwoOpens) {
  tmp.write("SHARED.TXT", "shared");
  for (const testing::SharingCase& c : testing::kSharingCases) {
    // The table's modes have no text of their own, so a failing case is known by its four numbers:
    // access/sharing held, then access/sharing asked for.
    SCOPED_TRACE("held " + std::to_string(static_cast<int>(c.heldAccess)) + "/" +
                 std::to_string(static_cast<int>(c.heldSharing)) + ", then " +
                 std::to_string(static_cast<int>(c.access)) + "/" +
                 std::to_string(static_cast<int>(c.sharing)));
    // Both are declared inside the loop, so each case begins with objects of its own.
    OpenFile held, second;
    // The first open must succeed for the case to mean anything; only the second one's result is
    // judged against the table.
    ASSERT_EQ(openFile(*files, "C:\\SHARED.TXT", c.heldAccess, c.heldSharing, held), dos::kSuccess);
    EXPECT_EQ(openFile(*files, "C:\\SHARED.TXT", c.access, c.sharing, second), c.result);
  }
}

TEST_F(HostFileSystemContract, FailuresAreTheDosErrors) {
  tmp.write("THERE.TXT", "x");
  // The rename below names this file as "other.txt": the clash has to be noticed without regard to
  // letter case.
  tmp.write("OTHER.TXT", "y");
  tmp.makeDir("DIR");
  FileHandle handle = -1;
  struct Case {
    const char* what;
    dos::DosError result;
    dos::DosError expected;
  };
  // A search reports its error through a parameter, so both searches run before the table and only
  // their results are put in it.
  dos::DosError searched = dos::kSuccess;
  static_cast<void>(search("C:\\*.NONE", 0, searched));
  dos::DosError searchedMissing = dos::kSuccess;
  static_cast<void>(search("C:\\MISSING\\*.*", 0, searchedMissing));
  // The calls are made while the array is filled, from top to bottom, before any result is
  // checked. Each is expected to fail, so none should change the files the later ones use.
  const Case cases[] = {
      {"open a missing file",
       files->open("C:\\MISSING.TXT", FileAccess::Read, FileSharing::DenyNone, handle),
       dos::kFileNotFound},
      {"open in a missing directory",
       files->open("C:\\MISSING\\X.TXT", FileAccess::Read, FileSharing::DenyNone, handle),
       dos::kPathNotFound},
      {"open a directory", files->open("C:\\DIR", FileAccess::Read, FileSharing::DenyNone, handle),
       dos::kAccessDenied},
      {"search without a match", searched, dos::kNoMoreFiles},
      {"search in a missing directory", searchedMissing, dos::kPathNotFound},
      {"rename onto an existing name", files->rename("C:\\THERE.TXT", "C:\\other.txt"),
       dos::kAccessDenied},
      {"rename a missing file", files->rename("C:\\MISSING.TXT", "C:\\NEW.TXT"),
       dos::kFileNotFound},
      {"erase a missing file", files->erase("C:\\MISSING.TXT"), dos::kFileNotFound},
      {"erase a directory", files->erase("C:\\DIR"), dos::kAccessDenied},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

TEST_F(HostFileSystemContract, RenameMovesTheFileAndItsContents) {
  tmp.write("NB.###", "new status");
  tmp.write("NB.PM#", "old status");
  // The old status has to leave NB.PM# first: a rename never replaces an existing name, so the
  // second one would otherwise end in kAccessDenied.
  ASSERT_EQ(files->rename("C:\\nb.pm#", "C:\\NB.~PM"), dos::kSuccess);
  ASSERT_EQ(files->rename("c:\\nb.###", "C:\\NB.PM#"), dos::kSuccess);
  EXPECT_EQ(tmp.read("NB.PM#"), "new status");
  EXPECT_EQ(tmp.read("NB.~PM"), "old status");
  EXPECT_FALSE(tmp.exists("NB.###"));
}

// A held directory lists its files with their identities, opens one as the
// file listed, tells whether it lies inside another held directory, and
// erases only the file listed: one put in its place since stays, as do a
// read-only file, a directory and a name with a path in it.
TEST_F(HostFileSystemContract, AHeldDirectoryListsOpensAndErasesTheFilesListed) {
  tmp.write("nb/B/00000041.CNB", "expired");
  tmp.write("nb/B/00000042.CNB", "expired too");
  tmp.write("nb/B/0000001A.CNB", "read-only");
  fs::permissions(fs::path(tmp / "nb/B/0000001A.CNB"),
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  tmp.makeDir("nb/B/SUB.CNB");
  tmp.makeDir("outside");
  // It has the name of a listed file but lies one level up, so the erase of "..\00000041.CNB" has
  // a real file to hit if a path were let through.
  tmp.write("nb/00000041.CNB", "of the root");

  std::unique_ptr<HeldDirectory> root, board, outside;
  ASSERT_EQ(files->holdDirectory("C:\\NB", HoldFor::Judging, root), dos::kSuccess);
  ASSERT_EQ(files->holdDirectory("C:\\NB\\B", HoldFor::Judging, board), dos::kSuccess);
  ASSERT_EQ(files->holdDirectory("C:\\OUTSIDE", HoldFor::Judging, outside), dos::kSuccess);
  std::unique_ptr<HeldDirectory> missing;
  EXPECT_EQ(files->holdDirectory("C:\\NB\\MISSING", HoldFor::Judging, missing), dos::kPathNotFound);
  const struct {
    HeldDirectory* directory;
    HeldDirectory* top;
    bool inside;
  } places[] = {{board.get(), root.get(), true},
                {root.get(), root.get(), true},
                {root.get(), board.get(), false},
                {outside.get(), root.get(), false}};
  for (const auto& place : places) {
    // Starts as the opposite of what is expected, so a call that succeeds without setting it fails
    // the check. A directory counts as inside itself.
    bool inside = !place.inside;
    EXPECT_EQ(place.directory->liesInside(*place.top, inside), dos::kSuccess);
    EXPECT_EQ(inside, place.inside);
  }

  // The identities are taken down before anything changes; the open and the erases below are held
  // against them.
  std::map<std::string, FileIdentity> listed;
  dos::DosError error = dos::kSuccess;
  std::unique_ptr<DirectorySearch> search = board->findFirst("*.CNB", attribute::kAll, error);
  ASSERT_TRUE(search) << error;
  for (DirEntry entry; search->next(entry);) listed[entry.name] = entry.identity;
  // Three files and the directory SUB.CNB, which attribute::kAll brings in.
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_NE(listed["00000041.CNB"], listed["00000042.CNB"]);

  FileHandle handle = -1;
  FileIdentity opened;
  // The open reports the identity of what it opened, which lets a caller notice that the name has
  // passed to another file since the listing.
  ASSERT_EQ(board->open("00000041.CNB", handle, opened), dos::kSuccess);
  OpenFile file(*files, handle);
  EXPECT_EQ(opened, listed["00000041.CNB"]);
  std::uint8_t bytes[16];
  std::size_t count = 0;
  EXPECT_EQ(file.read(bytes, count), dos::kSuccess);
  EXPECT_EQ(std::string(bytes, bytes + count), "expired");
  EXPECT_EQ(file.close(), dos::kSuccess);

  // Written under another name and then moved over 00000042.CNB: writing into the old file would
  // have kept its identity. Both files exist until the rename, so they are distinct files.
  tmp.write("nb/B/new", "fresh");
  fs::rename(fs::path(tmp / "nb/B/new"), fs::path(tmp / "nb/B/00000042.CNB"));
  // The order counts: 00000041.CNB is erased once with success, and the same call again finds
  // nothing.
  const struct {
    const char* name;
    dos::DosError result;
  } erases[] = {
      {"00000042.CNB", dos::kFileNotFound},  // another file has the name now
      {"00000041.CNB", dos::kSuccess},          {"00000041.CNB", dos::kFileNotFound},
      {"0000001A.CNB", dos::kAccessDenied},     {"SUB.CNB", dos::kAccessDenied},
      {"..\\00000041.CNB", dos::kPathNotFound},
  };
  // "..\00000041.CNB" was never listed, so the map's operator[] adds a default identity for it;
  // the refusal comes from the path in the name.
  for (const auto& erase : erases)
    EXPECT_EQ(board->erase(erase.name, listed[erase.name]), erase.result) << erase.name;
  EXPECT_FALSE(tmp.exists("nb/B/00000041.CNB"));
  // The newcomer keeps its contents, so the refused erase did not touch it.
  EXPECT_EQ(tmp.read("nb/B/00000042.CNB"), "fresh");
  EXPECT_TRUE(tmp.exists("nb/B/0000001A.CNB"));
  EXPECT_EQ(tmp.read("nb/00000041.CNB"), "of the root");
}

}  // namespace
}  // namespace tessaryn::platform
