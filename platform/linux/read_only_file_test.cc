/*
 * Checks the read-only decision at three levels: through a directory search and an erase on real
 * files, on made-up status records for two identities, and by comparing the status rule with the
 * system's own check. The made-up records need no special user or mount, so root and read-only
 * volumes are covered whoever runs the tests.
 */
#include "platform/linux/read_only_file.h"

#include <sys/stat.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/environment_drives.h"
#include "platform/linux/linux_file_system.h"
#include "platform/testing/fake_system.h"
#include "testsupport/temp_dir.h"

namespace tessaryn::platform {
namespace {

// A message file made read-only (chmod a-w) is shown so and survives an
// erase, also for root; a writable one is erased.
TEST(ReadOnlyFile, IsListedReadOnlyAndIsNotErased) {
  struct Case {
    mode_t mode;
    bool readOnly;
    dos::DosError erased;
  };
  const Case cases[] = {
      {0644, false, dos::kSuccess},
      {0444, true, dos::kAccessDenied},
      {0400, true, dos::kAccessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::oct << c.mode);
    // A fresh directory for each case, as a successful erase removes the file.
    testing::TempDir tmp;
    tmp.write("nb/0000001A.CNB", "x");
    ASSERT_EQ(::chmod((tmp / "nb/0000001A.CNB").c_str(), c.mode), 0);
    testing::FakeSystem system({{"DOS_DRIVE_C", tmp.path()}});
    EnvironmentDrives drives(system);
    LinuxFileSystem files({&drives}, tmp / "no-mounts");

    dos::DosError error = dos::kSuccess;
    std::unique_ptr<DirectorySearch> search =
        files.findFirst("C:\\NB\\*.CNB", attribute::kAll, error);
    // Fatal, because the next steps dereference the search.
    ASSERT_TRUE(search);
    DirEntry entry;
    ASSERT_TRUE(search->next(entry));
    EXPECT_EQ((entry.attributes & attribute::kReadOnly) != 0, c.readOnly);

    EXPECT_EQ(files.erase("C:\\NB\\0000001A.CNB"), c.erased);
    // The file must still be there exactly when the erase was refused, so a wrong result code and
    // a wrong effect both show.
    EXPECT_EQ(tmp.exists("nb/0000001A.CNB"), c.erased != dos::kSuccess);
  }
}

// The attribute from a status already read: the write bit of the class the
// user falls in, as access() decides; root writes every file with a write bit.
TEST(ReadOnlyFile, StatusDecidesAsTheUsersClassBitSays) {
  HostIdentity ann{1000, 100, {20, 30}};
  HostIdentity root{0, 0, {}};
  struct Case {
    const char* label;
    // A reference, so ann and root must outlive the table.
    const HostIdentity& who;
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool readOnlyVolume;
    bool readOnly;
  } cases[] = {
      {"owner may write", ann, 1000, 5, 0644, false, false},
      {"owner may not, group may", ann, 1000, 100, 0464, false, true},
      {"primary group", ann, 2000, 100, 0464, false, false},
      {"supplementary group", ann, 2000, 30, 0460, false, false},
      {"group may not, others may", ann, 2000, 30, 0646, false, true},
      {"others", ann, 2000, 5, 0646, false, false},
      {"others may not", ann, 2000, 5, 0644, false, true},
      {"no write bit", ann, 1000, 100, 0444, false, true},
      {"root, a write bit", root, 1000, 100, 0600, false, false},
      {"root, no write bit", root, 0, 0, 0444, false, true},
      {"read-only volume", ann, 1000, 100, 0644, true, true},
      {"read-only volume, root", root, 0, 0, 0644, true, true},
  };
  for (const Case& c : cases) {
    // Only the mode, owner and group are filled in, which is all that isReadOnlyHostStatus reads
    // from a status.
    struct stat status = {};
    status.st_mode = S_IFREG | c.mode;
    status.st_uid = c.owner;
    status.st_gid = c.group;
    EXPECT_EQ(isReadOnlyHostStatus(status, c.readOnlyVolume, c.who), c.readOnly) << c.label;
  }
}

// For this process the status gives what access() gives.
TEST(ReadOnlyFile, StatusAgreesWithTheSystemsCheck) {
  testing::TempDir tmp;
  // Modes such as 0060 and 0006 deny the owner but allow another class. An ordinary owner gets
  // read-only for them and root does not, so the two functions are compared with each other and
  // not with a fixed answer.
  for (mode_t mode : {0644, 0444, 0400, 0200, 0060, 0006, 0020}) {
    tmp.write("f", "x");
    const std::string path = tmp / "f";
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    struct stat status;
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // Passing false assumes that the temporary directory lies on a writable file system; on a
    // read-only one, faccessat would refuse where the status rule does not.
    EXPECT_EQ(isReadOnlyHostStatus(status, false), isReadOnlyHostFile(path)) << std::oct << mode;
    ::chmod(path.c_str(), 0600);
    // Removed so that the next round creates the file anew instead of writing to one with leftover
    // permissions.
    std::filesystem::remove(path);
  }
}

}  // namespace
}  // namespace tessaryn::platform
