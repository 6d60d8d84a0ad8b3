// Sharing modes between two instances of the program: two processes, each
// with its own file system, as two workstations running at once.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/environment_drives.h"
#include "platform/linux/linux_file_system.h"
#include "platform/testing/fake_system.h"
#include "platform/testing/sharing_cases.h"
#include "testsupport/temp_dir.h"

namespace tessaryn::platform {
namespace {

TEST(SharingBetweenProcesses, AHolderInAnotherProcessKeepsClashingOpensOut) {
  testing::TempDir tmp;
  tmp.write("Pmail/John/NB.PM#", "read status");
  testing::FakeSystem system({{"DOS_DRIVE_C", tmp.path()}});
  EnvironmentDrives drives(system);
  const char* path = "C:\\PMAIL\\JOHN\\NB.PM#";

  for (const testing::SharingCase& c : testing::kSharingCases) {
    SCOPED_TRACE(static_cast<int>(&c - testing::kSharingCases));
    int opened[2], release[2];
    ASSERT_EQ(pipe(opened), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t holder = fork();
    if (holder == 0) {
      ::close(release[1]);  // so the parent's close reaches the read below
      LinuxFileSystem files({&drives}, tmp / "no-mounts");
      FileHandle handle = -1;
      char result =
          files.open(path, c.heldAccess, c.heldSharing, handle) == dos::kSuccess ? 'y' : 'n';
      (void)!write(opened[1], &result, 1);
      (void)!read(release[0], &result, 1);  // holds the file until told
      _exit(0);
    }
    ::close(opened[1]);  // a holder that dies ends the read below
    ::close(release[0]);
    char held = 0;
    ASSERT_EQ(read(opened[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');

    LinuxFileSystem files({&drives}, tmp / "no-mounts");
    FileHandle handle = -1;
    EXPECT_EQ(files.open(path, c.access, c.sharing, handle), c.result);
    if (c.result == dos::kSuccess) {
      EXPECT_EQ(files.close(handle), dos::kSuccess);
    }

    ::close(release[1]);
    int status = 0;
    waitpid(holder, &status, 0);
    // The holder's exit released its modes.
    EXPECT_EQ(files.open(path, c.access, c.sharing, handle), dos::kSuccess);
    EXPECT_EQ(files.close(handle), dos::kSuccess);
    ::close(opened[0]);
  }
}

}  // namespace
}  // namespace tessaryn::platform
