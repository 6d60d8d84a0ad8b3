/*
 * Checks through a C: drive taken from the environment that the host's permission bits decide both
 * the attribute a search reports and the outcome of an erase, with a fresh temporary directory for
 * each case.
 */
#include "platform/read_only_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/environment_drives.h"
#include "platform/linux_file_system.h"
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
    DosError erased;
  };
  const Case cases[] = {
      {0644, false, dos::kSuccess},
      {0444, true, dos::kAccessDenied},
      {0400, true, dos::kAccessDenied},
  };
  for (const Case& c : cases) {
    // Octal, so a failing case reads as given to chmod: 444 and not 292.
    SCOPED_TRACE(::testing::Message() << std::oct << c.mode);
    testing::TempDir tmp;
    tmp.write("nb/0000001A.CNB", "x");
    ASSERT_EQ(::chmod((tmp / "nb/0000001A.CNB").c_str(), c.mode), 0);
    testing::FakeSystem system({{"DOS_DRIVE_C", tmp.path()}});
    EnvironmentDrives drives(system);
    LinuxFileSystem files({&drives}, tmp / "no-mounts");

    DosError error = dos::kSuccess;
    std::unique_ptr<DirectorySearch> search = files.findFirst("C:\\NB\\*.CNB", attribute::kAll, error);
    ASSERT_TRUE(search);
    DirEntry entry;
    ASSERT_TRUE(search->next(entry));
    // Only this one bit is compared, since an entry may carry other attributes too.
    EXPECT_EQ((entry.attributes & attribute::kReadOnly) != 0, c.readOnly);

    EXPECT_EQ(files.erase("C:\\NB\\0000001A.CNB"), c.erased);
    // Looks at the disk as well as the result, so an erase that reports a refusal but still
    // removes the file fails here.
    EXPECT_EQ(tmp.exists("nb/0000001A.CNB"), c.erased != dos::kSuccess);
  }
}

}  // namespace
}  // namespace tessaryn::platform
