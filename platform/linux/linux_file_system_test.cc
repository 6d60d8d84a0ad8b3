#include "platform/linux/linux_file_system.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "dos/dos_date_time.h"
#include "platform/testing/sharing_cases.h"
#include "testsupport/temp_dir.h"

namespace tessaryn::platform {
namespace {

using testing::TempDir;

// Drives and volumes given by the test.
class FakeMappings final : public DriveMappings {
 public:
  // Looked up exactly, with upper-case letters as keys: "c:/pmail" finds 'C' because the resolver
  // folds the letter before it asks.
  std::map<char, Mount> drives;
  // Keyed by server, then volume, also in upper case, so "fs1/sys:mail" has to arrive here as FS1
  // and SYS.
  std::map<std::pair<std::string, std::string>, Mount> volumes;

  // An unknown letter gives nullopt, which the file system turns into kPathNotFound; the tests use
  // D: for this.
  std::optional<Mount> drive(char letter) const override {
    auto found = drives.find(letter);
    if (found == drives.end()) return std::nullopt;
    return found->second;
  }
  std::optional<Mount> volume(std::string_view server, std::string_view volume) const override {
    // The map compares whole std::string pairs, so the views are copied to build a key.
    auto found = volumes.find({std::string(server), std::string(volume)});
    if (found == volumes.end()) return std::nullopt;
    return found->second;
  }
};

class LinuxFileSystemTest : public ::testing::Test {
 protected:
  // The members are already built when this body runs: `files` was given the address of an empty
  // `mappings`, and sees the entries added here because it asks through that pointer.
  LinuxFileSystemTest() {
    // The first value is the host directory, the second the prefix trueName() puts before the
    // folded names: "C:" gives "C:\PMAIL\JOHN".
    mappings.drives['C'] = Mount{tmp / "Site", "C:"};
    mappings.volumes[{"FS1", "SYS"}] = Mount{tmp / "fs1sys", "\\\\FS1\\SYS"};
    tmp.write("Site/Pmail/John/Nb.Pm#", "read status");
    tmp.write("fs1sys/Mail/1A0002F/0001.CNM", "new mail");
    // An empty table stands in for /proc/self/mounts, so the mounts of the machine running the
    // tests cannot change a true name. trueName() reads the file at the call, so a test may
    // rewrite it later.
    tmp.write("mounts", "");
  }

  // Opens, reads and closes in one go. A failed open comes back as text such as "<error N>", so a
  // comparison with the expected contents fails and shows the code; `failure` is set on success
  // too.
  std::string readAll(std::string_view path, dos::DosError* failure = nullptr) {
    FileHandle handle = -1;
    dos::DosError error = files.open(path, FileAccess::Read, FileSharing::DenyNone, handle);
    if (failure) *failure = error;
    if (error) return "<error " + std::to_string(error) + ">";
    // Contents past 256 bytes would be cut off, so test files read through here must stay shorter.
    // One read is enough for them, because read() loops until the buffer is full or the file ends.
    std::uint8_t buffer[256];
    std::size_t count = 0;
    EXPECT_EQ(files.read(handle, buffer, count), dos::kSuccess);
    EXPECT_EQ(files.close(handle), dos::kSuccess);
    return std::string(reinterpret_cast<char*>(buffer), count);
  }

  dos::DosError openWith(std::string_view path, FileAccess access, FileSharing sharing,
                         FileHandle& handle) {
    return files.open(path, access, sharing, handle);
  }

  TempDir tmp;
  FakeMappings mappings;
  // Must stay the last member: it is built from the address of `mappings` and a path in `tmp`, and
  // being destroyed first it closes its descriptors while both still exist.
  LinuxFileSystem files{{&mappings}, tmp / "mounts"};
};

TEST_F(LinuxFileSystemTest, FindsDosPathsWhateverTheirCase) {
  // "C:Pmail" without a separator starts at the drive's root. In the last path ".." climbs out of
  // the volume: 1A0002F, Mail and fs1sys are left in turn, which ends in the temporary directory,
  // where SITE is found.
  const char* paths[] = {
      "C:\\PMAIL\\JOHN\\NB.PM#",
      "c:/pmail/john/nb.pm#",
      "C:Pmail\\John\\Nb.Pm#",
      "C:\\PMAIL\\.\\JOHN\\..\\JOHN\\NB.PM#",
      "FS1\\SYS:\\MAIL\\1A0002F\\..\\..\\..\\SITE\\PMAIL\\JOHN\\NB.PM#",
  };
  for (const char* path : paths) EXPECT_EQ(readAll(path), "read status") << path;
  // An absolute host path without a drive gets the same treatment: either separator, any case.
  EXPECT_EQ(readAll(tmp / "SITE\\PMAIL/john\\nb.pm#"), "read status");
  // Three ways to name one volume: server\volume: with a separator after the colon, the same
  // without one, and the UNC form.
  for (const char* path : {"FS1\\SYS:\\MAIL\\1A0002F\\0001.cnm", "fs1/sys:mail\\1a0002f\\0001.CNM",
                           "\\\\FS1\\SYS\\MAIL\\1A0002F\\0001.CNM"}) {
    EXPECT_EQ(readAll(path), "new mail") << path;
  }
}

// Another instance that held the directory's lock may have renamed its files:
// once this one has the lock, it sees the directory as it is now.
TEST_F(LinuxFileSystemTest, ALockedDirectoryIsLookedUpAfresh) {
  // The name on disk is Nb.Pm#, so this read needs the case-insensitive lookup, and the resolver
  // may keep what it listed of the directory.
  ASSERT_EQ(readAll("C:\\PMAIL\\JOHN\\NB.PM#"), "read status");
  // Renamed without the file system's knowledge; its own rename() would have made the resolver
  // forget the directory, and the lock would have nothing left to prove.
  std::filesystem::rename(tmp / "Site/Pmail/John/Nb.Pm#", tmp / "Site/Pmail/John/nb.~pm");
  tmp.write("Site/Pmail/John/NB.PM#", "new read status");
  std::unique_ptr<DirectoryLock> lock;
  ASSERT_EQ(files.lockDirectory("C:\\PMAIL\\JOHN", std::chrono::milliseconds(0), lock),
            dos::kSuccess);
  EXPECT_EQ(readAll("C:\\PMAIL\\JOHN\\NB.PM#"), "new read status");
  // On disk this is nb.~pm, so opening it by its exact name fails and it takes a listing made
  // after the rename to find it.
  EXPECT_EQ(readAll("C:\\PMAIL\\JOHN\\NB.~PM"), "read status");
  std::unique_ptr<DirectoryLock> second;
  // The first lock is still held by `lock`, so the second request waits its 10 ms and gives up,
  // even though it comes from the same process.
  EXPECT_EQ(files.lockDirectory("C:\\PMAIL\\JOHN", std::chrono::milliseconds(10), second),
            dos::kLockViolation);
  // A missing directory is reported before any lock is tried.
  EXPECT_EQ(files.lockDirectory("C:\\PMAIL\\NOBODY", std::chrono::milliseconds(0), second),
            dos::kPathNotFound);
}

// The lock is a directory made in the directory; a holder killed
// leaves it, and the next run of this workstation, seeing the holder's
// process gone, takes it over at once and says whose it was.
TEST_F(LinuxFileSystemTest, TheLockOfAKilledHolderIsTakenOverAtOnce) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    LinuxFileSystem own{{&mappings}, tmp / "mounts"};
    std::unique_ptr<DirectoryLock> held;
    if (own.lockDirectory("C:\\PMAIL\\JOHN", std::chrono::milliseconds(0), held) != dos::kSuccess)
      _exit(1);
    char byte = 1;
    if (::write(ready[1], &byte, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  EXPECT_NE(
      tmp.read("Site/Pmail/John/TESSARYN.LCK/HOLDER").find("process " + std::to_string(child)),
      std::string::npos);
  std::unique_ptr<DirectoryLock> lock;
  EXPECT_EQ(files.lockDirectory("C:\\PMAIL\\JOHN", std::chrono::milliseconds(50), lock),
            dos::kLockViolation);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  ASSERT_EQ(files.lockDirectory("C:\\PMAIL\\JOHN", std::chrono::milliseconds(0), lock),
            dos::kSuccess);
  EXPECT_NE(lock->tookOver().find("process " + std::to_string(child) + " on "), std::string::npos);
  EXPECT_NE(lock->tookOver().find("its process has ended"), std::string::npos);
  lock.reset();
  EXPECT_FALSE(tmp.exists("Site/Pmail/John/TESSARYN.LCK"));
  close(ready[0]);
  close(ready[1]);
}

TEST_F(LinuxFileSystemTest, IgnoresADotAtTheEndOfANameAsDosDoes) {
  tmp.write("Site/PM/pm-lmtt", "tables");
  EXPECT_EQ(readAll("C:\\PM\\pm-lmtt."), "tables");
  EXPECT_EQ(readAll("C:\\PM.\\PM-LMTT."), "tables");
  EXPECT_EQ(readAll("C:\\PMAIL\\JOHN.\\NB.PM#"), "read status");
  // The dot is ignored at the end of a name and nowhere else: an extension that does not exist
  // must not lead to the file without one.
  dos::DosError error = dos::kSuccess;
  readAll("C:\\PM\\pm-lmtt.rsc", &error);
  EXPECT_EQ(error, dos::kFileNotFound);
  FileHandle handle = -1;
  // Creating drops the dot as well, so the host file is "new" and later opens as "new" or "new."
  // meet the same file.
  ASSERT_EQ(files.create("C:\\PM\\new.", FileSharing::DenyAll, handle), dos::kSuccess);
  EXPECT_EQ(files.close(handle), dos::kSuccess);
  EXPECT_TRUE(std::filesystem::exists(tmp / "Site/PM/new"));
}

TEST_F(LinuxFileSystemTest, PrefersTheExactNameWhenTwoDifferOnlyInCase) {
  tmp.write("Site/Pmail/John/NB.PM#", "upper");
  // With both spellings present each opens its own file. In the other tests "NB.PM#" reaches
  // Nb.Pm# because no exact match stands in the way.
  EXPECT_EQ(readAll("C:\\PMAIL\\JOHN\\Nb.Pm#"), "read status");
  EXPECT_EQ(readAll("C:\\PMAIL\\JOHN\\NB.PM#"), "upper");
}

// Files of one directory open relative to it once a second one is opened
// there. A directory replaced meanwhile (removed, made again) is looked up
// anew: its new files open, its old ones are gone.
TEST_F(LinuxFileSystemTest, FilesOfADirectoryReplacedMeanwhileAreThoseOfTheNewOne) {
  tmp.write("Site/Nb/Staff/a.cnb", "old a");
  tmp.write("Site/Nb/Staff/b.cnb", "old b");
  EXPECT_EQ(readAll("C:\\NB\\STAFF\\a.cnb"), "old a");
  EXPECT_EQ(readAll("C:\\NB\\STAFF\\b.cnb"), "old b");
  EXPECT_EQ(readAll("C:\\NB\\STAFF\\A.CNB"), "old a");  // another spelling: looked up

  std::filesystem::remove_all(tmp / "Site/Nb/Staff");
  tmp.write("Site/Nb/Staff/c.cnb", "new c");
  // A directory still held from the opens above is the removed one, so c.cnb is not in it.
  // openFound() then looks up the whole path, finds the same name there, and lets go of the held
  // directory.
  EXPECT_EQ(readAll("C:\\NB\\STAFF\\c.cnb"), "new c");
  dos::DosError error = dos::kSuccess;
  readAll("C:\\NB\\STAFF\\b.cnb", &error);
  EXPECT_EQ(error, dos::kFileNotFound);

  std::filesystem::remove_all(tmp / "Site/Nb/Staff");
  // Now the directory itself is gone, not just the file, and the code has to change from
  // kFileNotFound to kPathNotFound.
  readAll("C:\\NB\\STAFF\\c.cnb", &error);
  EXPECT_EQ(error, dos::kPathNotFound);
}

TEST_F(LinuxFileSystemTest, RelativePathsStartAtTheCurrentDirectory) {
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(tmp / "Site");
  std::string contents = readAll("pmail\\john\\nb.pm#");
  // Put back before the comparison, because the current directory belongs to the whole process and
  // not to this test.
  std::filesystem::current_path(before);
  EXPECT_EQ(contents, "read status");
}

TEST_F(LinuxFileSystemTest, ReportsMissingFilesAndPathsAsDosDoes) {
  tmp.write("Site/Pmail/plain.txt", "x");
  struct Case {
    std::string path;
    dos::DosError error;
  };
  // kFileNotFound is for a missing last name in a directory that exists; a missing directory, a
  // file used as one, an unmapped drive or volume and an empty path give kPathNotFound. A
  // directory opened as a file is there but refused, hence kAccessDenied.
  const Case cases[] = {
      {"C:\\PMAIL\\JOHN\\NOFILE", dos::kFileNotFound},
      {"C:\\PMAIL\\NODIR\\NB.PM#", dos::kPathNotFound},
      {"C:\\PMAIL\\PLAIN.TXT\\NB.PM#", dos::kPathNotFound},
      {"D:\\PMAIL\\NB.PM#", dos::kPathNotFound},
      {"FS2\\SYS:\\MAIL\\X", dos::kPathNotFound},
      {tmp / "nodir/nofile", dos::kPathNotFound},
      {"C:\\PMAIL\\JOHN", dos::kAccessDenied},
      {"", dos::kPathNotFound},
  };
  for (const Case& c : cases) {
    dos::DosError error = dos::kSuccess;
    readAll(c.path, &error);
    EXPECT_EQ(error, c.error) << c.path;
  }
  // A drive whose directory is missing has no files at all.
  mappings.drives['E'] = Mount{tmp / "gone", "E:"};
  dos::DosError error = dos::kSuccess;
  readAll("E:\\NB.PM#", &error);
  EXPECT_EQ(error, dos::kPathNotFound);
}

TEST_F(LinuxFileSystemTest, SharingModesHoldBetweenHandles) {
  const char* path = "C:\\PMAIL\\JOHN\\NB.PM#";
  // Both handles come from one file system object, so the denials have to work inside a process as
  // well as between instances.
  for (const testing::SharingCase& c : testing::kSharingCases) {
    // The row's index in the table, which a failure message then names.
    SCOPED_TRACE(static_cast<int>(&c - testing::kSharingCases));
    FileHandle first = -1, second = -1;
    ASSERT_EQ(openWith(path, c.heldAccess, c.heldSharing, first), dos::kSuccess);
    EXPECT_EQ(openWith(path, c.access, c.sharing, second), c.result);
    if (c.result == dos::kSuccess) {
      EXPECT_EQ(files.close(second), dos::kSuccess);
    }
    EXPECT_EQ(files.close(first), dos::kSuccess);
    // Closing the first handle ends what it denied.
    ASSERT_EQ(openWith(path, c.access, c.sharing, second), dos::kSuccess);
    EXPECT_EQ(files.close(second), dos::kSuccess);
  }
}

// A file only ever read (nb.id, a settings file) is read without a sharing
// lock: on a share each lock is a round trip. Such a reader holds back no
// other handle and is held back by none, and it still refuses a directory.
TEST_F(LinuxFileSystemTest, AFileOpenedToReadTakesNoPartInTheSharingModes) {
  const char* path = "C:\\PMAIL\\JOHN\\NB.PM#";
  FileHandle reader = -1, writer = -1, second = -1;
  ASSERT_EQ(files.openToRead(path, reader), dos::kSuccess);
  ASSERT_EQ(openWith(path, FileAccess::ReadWrite, FileSharing::DenyAll, writer), dos::kSuccess);
  ASSERT_EQ(files.openToRead(path, second), dos::kSuccess);
  EXPECT_EQ(files.close(second), dos::kSuccess);
  EXPECT_EQ(files.close(writer), dos::kSuccess);
  EXPECT_EQ(files.close(reader), dos::kSuccess);
  EXPECT_EQ(files.openToRead("C:\\PMAIL\\JOHN", reader), dos::kAccessDenied);
}

TEST_F(LinuxFileSystemTest, CreateLeavesAFileHeldDenyAllUntouched) {
  FileHandle holder = -1, created = -1;
  ASSERT_EQ(openWith("C:\\PMAIL\\JOHN\\NB.PM#", FileAccess::Read, FileSharing::DenyAll, holder),
            dos::kSuccess);
  // create() asks for its sharing mode before it truncates. In the other order the call would
  // still fail, but the holder's file would already be empty.
  EXPECT_EQ(files.create("C:\\PMAIL\\JOHN\\NB.PM#", FileSharing::DenyAll, created),
            dos::kSharingViolation);
  EXPECT_EQ(files.close(holder), dos::kSuccess);
  EXPECT_EQ(tmp.read("Site/Pmail/John/Nb.Pm#"), "read status");
}

TEST_F(LinuxFileSystemTest, CreateEmptiesAnExistingFileAndWritesThrough) {
  FileHandle handle = -1;
  // Spelled unlike the Nb.Pm# on disk on purpose: the lookup finds the existing file, which is
  // opened and truncated in place.
  ASSERT_EQ(files.create("C:\\PMAIL\\JOHN\\nb.pm#", FileSharing::DenyAll, handle), dos::kSuccess);
  const std::uint8_t data[] = {'n', 'e', 'w'};
  std::size_t written = 0;
  EXPECT_EQ(files.write(handle, data, written), dos::kSuccess);
  EXPECT_EQ(written, 3u);
  std::int64_t position = -1;
  // After the write the position is 3, the end of "new". Going back to 1 leaves "ew" to read, and
  // shows that a created file can be read through the same handle.
  EXPECT_EQ(files.seek(handle, 1, SeekOrigin::Start, position), dos::kSuccess);
  std::uint8_t buffer[8];
  std::size_t count = 0;
  EXPECT_EQ(files.read(handle, buffer, count), dos::kSuccess);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), count), "ew");
  EXPECT_EQ(files.commit(handle), dos::kSuccess);
  EXPECT_EQ(files.close(handle), dos::kSuccess);
  // The first close dropped the handle from the table, so a second one is refused and cannot close
  // a descriptor the system has since given to something else.
  EXPECT_EQ(files.close(handle), dos::kInvalidHandle);
  // Created over the existing name: no second file beside it.
  EXPECT_EQ(tmp.read("Site/Pmail/John/Nb.Pm#"), "new");
  EXPECT_FALSE(tmp.exists("Site/Pmail/John/nb.pm#"));
}

TEST_F(LinuxFileSystemTest, NewFileTakesPermissionsFromTheOldOne) {
  ::chmod((tmp / "Site/Pmail/John/Nb.Pm#").c_str(), 0664);
  struct Case {
    const char* name;
    std::string permissionsFrom;
    mode_t mode;
  };
  // umask() can only tell the old mask by setting a new one, so 022 is set for a moment and the
  // old mask put back at once.
  mode_t mask = ::umask(022);
  ::umask(mask);
  // With a model, its exact bits are wanted: under a umask of 022 the open alone would make 0664
  // into 0644, and the fchmod() after it restores 0664. A model that is missing gives the private
  // 0600, and no model leaves the umask to decide, 0644 for 022.
  const Case cases[] = {
      {"NB.###", "C:\\PMAIL\\JOHN\\NB.PM#", 0664},  // past the umask 022
      {"NB.##1", "C:\\PMAIL\\JOHN\\NOFILE", 0600},
      {"NB.##2", "", 0666 & ~mask},
  };
  for (const Case& c : cases) {
    FileHandle handle = -1;
    ASSERT_EQ(files.create(std::string("C:\\PMAIL\\JOHN\\") + c.name, FileSharing::DenyAll, handle,
                           c.permissionsFrom),
              dos::kSuccess);
    EXPECT_EQ(files.close(handle), dos::kSuccess);
    struct stat status = {};
    ASSERT_EQ(::stat((tmp / "Site/Pmail/John/" + c.name).c_str(), &status), 0) << c.name;
    // The mask 07777 keeps the permission bits and drops the file type that st_mode also holds.
    EXPECT_EQ(status.st_mode & 07777, c.mode) << c.name;
  }
}

TEST_F(LinuxFileSystemTest, RenameNeverReplacesAnExistingName) {
  tmp.write("Site/Pmail/John/nb.###", "next");
  // The target is found as Nb.Pm# by the case-insensitive lookup. To the host NB.PM# would be a
  // free name, and a plain rename would leave two files that DOS cannot tell apart.
  EXPECT_EQ(files.rename("C:\\PMAIL\\JOHN\\NB.###", "C:\\PMAIL\\JOHN\\NB.PM#"), dos::kAccessDenied);
  EXPECT_EQ(tmp.read("Site/Pmail/John/Nb.Pm#"), "read status");
  EXPECT_EQ(files.rename("C:\\PMAIL\\JOHN\\NB.~PM", "C:\\PMAIL\\JOHN\\NB.X"), dos::kFileNotFound);
  EXPECT_EQ(files.rename("C:\\PMAIL\\JOHN\\NB.###", "C:\\NODIR\\NB.X"), dos::kPathNotFound);

  // The save sequence: old file to the backup name, new file to the old name.
  EXPECT_EQ(files.rename("C:\\PMAIL\\JOHN\\NB.PM#", "C:\\PMAIL\\JOHN\\nb.~pm"), dos::kSuccess);
  // Works only after the rename before it has freed the name, since an existing target is refused.
  EXPECT_EQ(files.rename("C:\\PMAIL\\JOHN\\nb.###", "C:\\PMAIL\\JOHN\\NB.PM#"), dos::kSuccess);
  EXPECT_EQ(readAll("C:\\PMAIL\\JOHN\\nb.pm#"), "next");
  EXPECT_EQ(readAll("C:\\PMAIL\\JOHN\\NB.~PM"), "read status");
  EXPECT_EQ(files.erase("C:\\PMAIL\\JOHN\\NB.~PM"), dos::kSuccess);
  EXPECT_EQ(files.erase("C:\\PMAIL\\JOHN\\NB.~PM"), dos::kFileNotFound);
  // Directories are refused whether empty or not: erase() looks at the type before it tries to
  // unlink.
  EXPECT_EQ(files.erase("C:\\PMAIL\\JOHN"), dos::kAccessDenied);
}

TEST_F(LinuxFileSystemTest, SeesItsOwnChangesAfterACaseInsensitiveLookup) {
  // The lookup of "NB.PM#" lists the directory (by two spellings); a file
  // created afterwards must still be found under any case, by either.
  ASSERT_EQ(readAll("C:\\PMAIL\\JOHN\\NB.PM#"), "read status");
  ASSERT_EQ(readAll("C:\\PMAIL\\JOHN\\..\\JOHN\\NB.PM#"), "read status");
  FileHandle handle = -1;
  ASSERT_EQ(files.create("C:\\PMAIL\\JOHN\\nb.###", FileSharing::DenyAll, handle), dos::kSuccess);
  EXPECT_EQ(files.close(handle), dos::kSuccess);
  // The new file is empty, so "" means it was found and opened; a failed open would give the
  // "<error" text instead.
  EXPECT_EQ(readAll("C:\\PMAIL\\JOHN\\NB.###"), "");
  EXPECT_EQ(readAll("C:\\PMAIL\\JOHN\\..\\JOHN\\NB.###"), "");
  ASSERT_EQ(files.rename("C:\\PMAIL\\JOHN\\nb.###", "C:\\PMAIL\\JOHN\\new.pm"), dos::kSuccess);
  EXPECT_EQ(readAll("C:\\PMAIL\\JOHN\\NEW.PM"), "");
  dos::DosError error = dos::kSuccess;
  // The old name must vanish as well: a listing kept from before the rename would still offer it.
  readAll("C:\\PMAIL\\JOHN\\NB.###", &error);
  EXPECT_EQ(error, dos::kFileNotFound);
}

class DirectorySearchTest : public LinuxFileSystemTest {
 protected:
  std::vector<DirEntry> search(std::string_view pattern, std::uint8_t attributes,
                               dos::DosError* failure = nullptr) {
    dos::DosError error = dos::kSuccess;
    std::unique_ptr<DirectorySearch> found = files.findFirst(pattern, attributes, error);
    if (failure) *failure = error;
    std::vector<DirEntry> entries;
    DirEntry entry;
    while (found && found->next(entry)) entries.push_back(entry);
    return entries;
  }
  // Sets a file's last write to `seconds` past 2021-07-04 09:30:00 UTC and `nanoseconds`.
  void setLastWrite(const std::string& relative, long seconds, long nanoseconds = 0) {
    const struct timespec moment { 1625391000 + seconds, nanoseconds };
    const struct timespec times[2] = {moment, moment};
    ASSERT_EQ(::utimensat(AT_FDCWD, (tmp / relative).c_str(), times, 0), 0) << relative;
  }
  static std::vector<std::string> namesOf(const std::vector<DirEntry>& entries) {
    std::vector<std::string> names;
    for (const DirEntry& entry : entries) names.push_back(entry.name);
    return names;
  }
};

TEST_F(DirectorySearchTest, ListsWithPatternsAndAttributes) {
  tmp.write("Site/nb/Nb.Id", "SHORTNAME=X\n");
  tmp.write("Site/nb/0000001a.cnb", "12345");
  tmp.write("Site/nb/.hidden", "");
  tmp.makeDir("Site/nb/Staff");
  for (const char* file : {"Site/nb/Nb.Id", "Site/nb/0000001a.cnb", "Site/nb/.hidden"})
    setLastWrite(file, 0);  // one moment: the files list by name
  using Names = std::vector<std::string>;
  struct Case {
    const char* pattern;
    std::uint8_t attributes;
    Names names;
  };
  const Case cases[] = {
      {"C:\\NB\\*.*", attribute::kAll, {"STAFF", ".HIDDEN", "0000001A.CNB", "NB.ID"}},
      {"C:\\NB\\*.*", 0, {"0000001A.CNB", "NB.ID"}},
      {"C:\\NB\\*.*", attribute::kDirectory, {"STAFF", "0000001A.CNB", "NB.ID"}},
      {"c:/nb/*.CNB", attribute::kAll, {"0000001A.CNB"}},
      {"C:\\NB\\*.", attribute::kAll, {"STAFF", ".HIDDEN"}},
      {"C:\\NB\\nb.?d", attribute::kAll, {"NB.ID"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(namesOf(search(c.pattern, c.attributes)), c.names)
        << c.pattern << " " << int(c.attributes);
  }

  std::vector<DirEntry> all = search("C:\\NB\\*.*", attribute::kAll);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].attributes, attribute::kDirectory);
  EXPECT_EQ(all[0].size, 0u);
  EXPECT_EQ(all[1].attributes, attribute::kHidden);
  EXPECT_EQ(all[2].size, 5u);
  EXPECT_EQ(all[2].attributes, 0);
}

// Mail lists in arrival order: a name says nothing of when a message came.
TEST_F(DirectorySearchTest, ListsDirectoriesByNameThenFilesByLastWrite) {
  tmp.makeDir("Site/mail/b");
  tmp.makeDir("Site/mail/A");
  const struct {
    const char* name;
    long seconds, nanoseconds;
  } files[] = {
      {"00000001.CNM", 9, 0},  // the newest
      {"00000002.CNM", 5, 0},  // the same moment as !0000004: by name
      {"!0000004.CNM", 5, 0},         {"00000003.CNM", 0, 0},  // the oldest
      {"00000005.CNM", 5, 500000000},  // half a second later: finer than a packed time
  };
  for (const auto& file : files) {
    tmp.write(std::string("Site/mail/") + file.name, "x");
    setLastWrite(std::string("Site/mail/") + file.name, file.seconds, file.nanoseconds);
  }
  setLastWrite("Site/mail/b", -100);  // directories keep their name order
  EXPECT_EQ(namesOf(search("C:\\MAIL\\*.*", attribute::kAll)),
            (std::vector<std::string>{"A", "B", "00000003.CNM", "!0000004.CNM", "00000002.CNM",
                                      "00000005.CNM", "00000001.CNM"}));
  EXPECT_EQ(namesOf(search("C:\\MAIL\\*.CNM", 0)),
            (std::vector<std::string>{"00000003.CNM", "!0000004.CNM", "00000002.CNM",
                                      "00000005.CNM", "00000001.CNM"}));
}

// Of names that differ only in case, a DOS path opens one: the exact
// spelling, else the first in byte order. The search lists that one only, so
// that reading or erasing a listed name meets the file the entry describes.
TEST_F(DirectorySearchTest, ListsOneFileOfNamesThatDifferOnlyInCase) {
  tmp.write("Site/nb/A.CNB", "upper");
  tmp.write("Site/nb/a.cnb", "");
  tmp.write("Site/nb/bB.cnb", "bB");
  tmp.write("Site/nb/Bb.cnb", "Bb one");
  tmp.write("Site/nb/bb.cnb", "bb");  // three spellings, whatever order the directory gives
  tmp.makeDir("Site/nb/staff");
  tmp.makeDir("Site/nb/Staff");
  tmp.write("Site/nb/Staff/x", "x");
  for (const char* file :
       {"Site/nb/A.CNB", "Site/nb/a.cnb", "Site/nb/bB.cnb", "Site/nb/Bb.cnb", "Site/nb/bb.cnb"})
    setLastWrite(file, 0);
  std::vector<DirEntry> found = search("C:\\NB\\*.*", attribute::kAll);
  // In byte order capitals come first, so of bB, Bb and bb the one listed is Bb, and of A and a it
  // is A. The sizes below tell which file was taken: 5 for "upper", 6 for "Bb one" against 2 for
  // the others.
  EXPECT_EQ(namesOf(found), (std::vector<std::string>{"STAFF", "A.CNB", "BB.CNB"}));
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[1].size, 5u);
  EXPECT_EQ(found[2].size, 6u);
  EXPECT_EQ(readAll("C:\\NB\\" + found[2].name), "Bb one");
  EXPECT_EQ(readAll("C:\\NB\\bB.cNb"), "Bb one");
  // Neither directory is spelled STAFF, so the first in byte order, Staff, is opened; it is the
  // one that holds x.
  EXPECT_EQ(namesOf(search("C:\\NB\\STAFF\\*.*", attribute::kAll)), std::vector<std::string>{"X"});
}

// A host name may hold "\" and ":", which in a DOS path lead elsewhere:
// "SUB\00000001.CNB" joined to its directory names a file in SUB, and
// "..\..\X.CNB" one above the tree. A name ending in "." is the name
// without it ("sub." is "SUB"). No search lists them.
TEST_F(DirectorySearchTest, LeavesOutNamesThatNoDosNameCanHold) {
  tmp.makeDir("Site/nb/sub");
  tmp.makeDir("Site/nb/sub.");
  tmp.makeDir("Site/nb/...");
  for (const char* name :
       {"sub\\00000001.CNB", "..\\..\\X.CNB", "SYS:00000002.CNB", "00000003.CNB", "00000004.CNB."})
    tmp.write(std::string("Site/nb/") + name, "");
  EXPECT_EQ(namesOf(search("C:\\NB\\*.*", attribute::kAll)),
            (std::vector<std::string>{"...", "SUB", "00000003.CNB"}));
}

TEST_F(DirectorySearchTest, GivesTheLastWriteAsPackedLocalTime) {
  tmp.write("Site/nb/0000001A.CNB", "x");
  std::tm local = {};
  local.tm_year = 2021 - 1900;
  local.tm_mon = 6;  // July
  local.tm_mday = 4;
  local.tm_hour = 9;
  local.tm_min = 30;
  // An even number on purpose: a packed DOS time counts seconds in steps of two, so 58 is kept as
  // 29 and comes back whole, where 59 would not.
  local.tm_sec = 58;
  // Lets mktime() work out daylight saving time itself, so that 9:30 means local 9:30 in whatever
  // time zone the test runs.
  local.tm_isdst = -1;
  struct timeval times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
  ASSERT_EQ(::utimes((tmp / "Site/nb/0000001A.CNB").c_str(), times), 0);
  std::vector<DirEntry> found = search("C:\\NB\\*.CNB", attribute::kAll);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].packedTime, dos::packDosDateTime({2021, 7, 4, 9, 30, 58}));
}

TEST_F(DirectorySearchTest, MarksFilesThisProcessCannotWriteReadOnly) {
  // For root the host lets writes through regardless of the permission bits, so the file would not
  // count as read-only.
  if (::geteuid() == 0) GTEST_SKIP() << "root may write every file";
  tmp.write("Site/nb/LOCKED.CNB", "x");
  ::chmod((tmp / "Site/nb/LOCKED.CNB").c_str(), 0444);
  std::vector<DirEntry> found = search("C:\\NB\\*.CNB", attribute::kAll);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].attributes, attribute::kReadOnly);
}

TEST_F(DirectorySearchTest, LeavesOutLinksThatLeadBackUpTheTree) {
  tmp.makeDir("Site/nb/Staff/News");
  tmp.makeDir("elsewhere");
  std::filesystem::create_directory_symlink("..", tmp / "Site/nb/Staff/UP");
  std::filesystem::create_directory_symlink(".", tmp / "Site/nb/Staff/SELF");
  std::filesystem::create_directory_symlink(tmp / "Site/nb", tmp / "Site/nb/Staff/News/ROOT");
  std::filesystem::create_directory_symlink(tmp / "elsewhere", tmp / "Site/nb/Staff/OTHER");
  std::filesystem::create_symlink(tmp / "missing", tmp / "Site/nb/Staff/DANGLING");
  // Two links that lead into each other: x/TOY -> y, y/TOX -> x.
  tmp.makeDir("Site/nb/x");
  tmp.makeDir("Site/nb/y");
  std::filesystem::create_directory_symlink("../y", tmp / "Site/nb/x/TOY");
  std::filesystem::create_directory_symlink("../x", tmp / "Site/nb/y/TOX");

  using Names = std::vector<std::string>;
  EXPECT_EQ(namesOf(search("C:\\NB\\STAFF\\*.*", attribute::kAll)), (Names{"NEWS", "OTHER"}));
  EXPECT_EQ(namesOf(search("C:\\NB\\STAFF\\NEWS\\*.*", attribute::kAll)), Names{});
  // A walk down the tree, as the noticeboard scan does it, comes to an end:
  // x/TOY is y, whose TOX leads back to x, a directory on the way.
  std::vector<std::string> visited;
  std::function<void(const std::string&)> walk = [&](const std::string& directory) {
    visited.push_back(directory);
    if (visited.size() > 50) return;
    for (const DirEntry& entry : search(directory + "\\*.*", attribute::kAll)) {
      if (entry.attributes & attribute::kDirectory) walk(directory + "\\" + entry.name);
    }
  };
  walk("C:\\NB");
  EXPECT_EQ(visited,
            (Names{"C:\\NB", "C:\\NB\\STAFF", "C:\\NB\\STAFF\\NEWS", "C:\\NB\\STAFF\\OTHER",
                   "C:\\NB\\X", "C:\\NB\\X\\TOY", "C:\\NB\\Y", "C:\\NB\\Y\\TOX"}));
}

TEST_F(DirectorySearchTest, ReportsMissingDirectoriesAndEmptyMatches) {
  tmp.makeDir("Site/nb");
  dos::DosError error = dos::kSuccess;
  search("C:\\NODIR\\*.*", attribute::kAll, &error);
  EXPECT_EQ(error, dos::kPathNotFound);
  search("D:\\*.*", attribute::kAll, &error);
  EXPECT_EQ(error, dos::kPathNotFound);
  // The directory exists but nothing in it matches, which DOS reports differently from a missing
  // directory.
  search("C:\\NB\\*.CNB", attribute::kAll, &error);
  EXPECT_EQ(error, dos::kNoMoreFiles);
}

TEST_F(LinuxFileSystemTest, TrueNamesAreCanonical) {
  tmp.makeDir("share/Mail");
  // Mount tables write a space as its octal code, so "Vol\040A" is the share "Vol A". The sysfs
  // line is there to be passed over, as it is no network mount.
  tmp.write("mounts", "sysfs /sys sysfs rw 0 0\n//fs2/Vol\\040A " + tmp.path() +
                          "/share cifs rw,vers=3.0 0 0\n");
  // Added after the file system was built, and seen because mappings are asked at each lookup.
  mappings.drives['H'] = Mount{tmp / "share", "H:"};
  struct Case {
    std::string path;
    std::string canonical;
  };
  // A path within a mapped drive keeps the drive's prefix, so H:\mail stays on H: although the
  // directory lies on the share; the same directory by its host path gets the share's name.
  // "C:\..\share" climbs out of the mapping and is named by the mount table too. NB.NEW does not
  // exist, yet has a true name because its directory does.
  const Case cases[] = {
      {"c:\\pmail\\john", "C:\\PMAIL\\JOHN"},
      {"C:pmail/./john/../john/nb.new", "C:\\PMAIL\\JOHN\\NB.NEW"},
      {"C:", "C:\\"},
      {"fs1/sys:mail\\1a0002f", "\\\\FS1\\SYS\\MAIL\\1A0002F"},
      {"H:\\mail", "H:\\MAIL"},
      {tmp / "share/mail", "\\\\FS2\\VOL A\\MAIL"},
      {tmp / "Site/Pmail", std::filesystem::canonical(tmp / "Site/Pmail").string()},
      {"C:\\..\\share", "\\\\FS2\\VOL A"},
  };
  for (const Case& c : cases) {
    std::string canonical;
    EXPECT_EQ(files.trueName(c.path, canonical), dos::kSuccess) << c.path;
    EXPECT_EQ(canonical, c.canonical) << c.path;
  }
  std::string canonical;
  EXPECT_EQ(files.trueName("D:\\PMAIL", canonical), dos::kPathNotFound);
  EXPECT_EQ(files.trueName("C:\\NODIR\\X", canonical), dos::kPathNotFound);
}

TEST_F(LinuxFileSystemTest, HostPathIsWhereTheFileLies) {
  EXPECT_EQ(files.hostPath("C:\\PMAIL\\JOHN\\NB.PM#"), tmp / "Site/Pmail/John/Nb.Pm#");
  // A file that is not there yet gets a path as well: the directories as spelled on disk, the last
  // name as given. Without the directory there is none.
  EXPECT_EQ(files.hostPath("C:\\PMAIL\\QUERY.EXE"), tmp / "Site/Pmail/QUERY.EXE");
  EXPECT_EQ(files.hostPath("C:\\NODIR\\QUERY.EXE"), std::nullopt);
}

// Links followed: a link and its target are one directory, and a link
// inside a tree to a directory beside it leads out of the tree. Names are
// whole: NB2 does not lie in NB.
TEST_F(LinuxFileSystemTest, IdentitiesAndRealPlacesFollowLinks) {
  tmp.makeDir("Site/NB/Staff/News");
  tmp.makeDir("Site/NB2");
  std::filesystem::create_directory_symlink("Staff", tmp / "Site/NB/ToStaff");
  std::filesystem::create_directory_symlink("../../NB2", tmp / "Site/NB/Staff/Out");
  std::filesystem::create_directory_symlink("NB", tmp / "Site/NbLink");

  FileIdentity staff, toStaff, news;
  ASSERT_EQ(files.identify("C:\\NB\\STAFF", staff), dos::kSuccess);
  ASSERT_EQ(files.identify("C:\\NB\\TOSTAFF", toStaff), dos::kSuccess);
  ASSERT_EQ(files.identify("C:\\NB\\STAFF\\NEWS", news), dos::kSuccess);
  EXPECT_EQ(staff, toStaff);
  EXPECT_NE(staff, news);
  EXPECT_EQ(files.identify("C:\\NB\\MISSING", news), dos::kFileNotFound);

  struct Case {
    const char* path;
    const char* root;
    bool inside;
  };
  const Case cases[] = {
      {"C:\\NB", "C:\\NB", true},
      {"C:\\NB\\STAFF\\NEWS", "C:\\NB", true},
      {"C:\\NB\\TOSTAFF\\NEWS", "C:\\NB", true},
      {"C:\\NBLINK\\STAFF", "C:\\NB", true},  // the root by another way
      {"C:\\NB\\STAFF", "C:\\NBLINK", true},
      {"C:\\NB\\STAFF\\OUT", "C:\\NB", false},  // the link leads to NB2
      {"C:\\NB2", "C:\\NB", false},
      {"C:\\NB", "C:\\NB\\STAFF", false},
  };
  for (const Case& c : cases) {
    bool inside = !c.inside;
    std::unique_ptr<HeldDirectory> held, root;
    ASSERT_EQ(files.holdDirectory(c.path, HoldFor::Judging, held), dos::kSuccess) << c.path;
    ASSERT_EQ(files.holdDirectory(c.root, HoldFor::Judging, root), dos::kSuccess) << c.root;
    EXPECT_EQ(held->liesInside(*root, inside), dos::kSuccess) << c.path;
    EXPECT_EQ(inside, c.inside) << c.path << " in " << c.root;
  }
  std::unique_ptr<HeldDirectory> held;
  EXPECT_EQ(files.holdDirectory("C:\\NB\\MISSING", HoldFor::Judging, held), dos::kPathNotFound);
  EXPECT_FALSE(held);
}

// A held directory lists and erases in the directory that was held: swapped
// for a link to a directory outside the tree once held, its path leads
// elsewhere, yet what it lists and erases is the held directory's, and the
// file of the same name outside stays. It erases as erase() does: a name
// differing only in case is the file, a read-only file, a directory and a
// name with a path in it are refused, a link goes itself and what it leads
// to stays; and only the file listed: one put in its place since stays.
TEST_F(LinuxFileSystemTest, AHeldDirectoryErasesInTheDirectoryThatWasChecked) {
  tmp.write("Site/NB/B/00000041.CNB", "expired");
  tmp.write("Site/NB/B/00000042.cnb", "expired");
  tmp.write("Site/NB/B/0000001A.CNB", "read-only");
  ASSERT_EQ(::chmod((tmp / "Site/NB/B/0000001A.CNB").c_str(), 0444), 0);
  tmp.makeDir("Site/NB/B/00000043.CNB");
  tmp.write("Site/Keep/Target", "not in the tree");
  std::filesystem::create_symlink("../../Keep/Target", tmp / "Site/NB/B/00000044.CNB");
  tmp.write("Site/Outside/00000041.CNB", "someone else's");

  tmp.write("Site/NB/B/00000045.CNB", "expired");
  std::unique_ptr<HeldDirectory> held;
  ASSERT_EQ(files.holdDirectory("C:\\NB\\B", HoldFor::Judging, held), dos::kSuccess);
  ASSERT_TRUE(held);
  std::filesystem::rename(tmp / "Site/NB/B", tmp / "Site/NB/Moved");
  std::filesystem::create_directory_symlink("../Outside", tmp / "Site/NB/B");
  // Listed through the held directory, wherever it is now.
  std::map<std::string, FileIdentity> listed;
  dos::DosError error = dos::kSuccess;
  std::unique_ptr<DirectorySearch> search = held->findFirst("*.*", attribute::kAll, error);
  ASSERT_TRUE(search);
  for (DirEntry entry; search->next(entry);) listed[entry.name] = entry.identity;
  EXPECT_EQ(listed.size(), 6u);
  // Another file put in the place of one listed is not the file judged.
  tmp.write("Site/NB/Moved/new", "fresh");
  std::filesystem::rename(tmp / "Site/NB/Moved/new", tmp / "Site/NB/Moved/00000045.CNB");

  const struct {
    const char* name;
    dos::DosError result;
    const char* left;  // what must still be there afterwards, if anything
  } cases[] = {
      {"00000041.CNB", dos::kSuccess, "Site/Outside/00000041.CNB"},
      {"00000042.CNB", dos::kSuccess, nullptr},
      {"00000045.CNB", dos::kFileNotFound, "Site/NB/Moved/00000045.CNB"},
      {"00000041.CNB", dos::kFileNotFound, "Site/Outside/00000041.CNB"},
      {"0000001A.CNB", dos::kAccessDenied, "Site/NB/Moved/0000001A.CNB"},
      {"00000043.CNB", dos::kAccessDenied, "Site/NB/Moved/00000043.CNB"},
      {"00000044.CNB", dos::kSuccess, "Site/Keep/Target"},
      {"..\\Outside\\00000041.CNB", dos::kPathNotFound, "Site/Outside/00000041.CNB"},
      {"..", dos::kPathNotFound, "Site/NB/Moved"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(held->erase(c.name, listed[c.name]), c.result) << c.name;
    if (c.left) {
      EXPECT_TRUE(tmp.exists(c.left)) << c.name << ": " << c.left;
    }
  }
  EXPECT_FALSE(tmp.exists("Site/NB/Moved/00000041.CNB"));
  EXPECT_FALSE(tmp.exists("Site/NB/Moved/00000042.cnb"));
  EXPECT_FALSE(std::filesystem::is_symlink(tmp / "Site/NB/Moved/00000044.CNB"));
  EXPECT_EQ(tmp.read("Site/Outside/00000041.CNB"), "someone else's");
  EXPECT_EQ(tmp.read("Site/NB/Moved/00000045.CNB"), "fresh");
}

}  // namespace
}  // namespace tessaryn::platform
