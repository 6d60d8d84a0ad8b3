/*
 * Runs one mount table through parseMountTable and asks networkTrueName about paths on, beside and
 * outside its shares.
 */
#include "platform/linux/mount_table.h"

#include <gtest/gtest.h>

namespace tessaryn::platform {
namespace {

TEST(MountTable, NamesDirectoriesOnNetworkShares) {
  std::vector<MountEntry> mounts = parseMountTable(
      "/dev/sda1 / ext4 rw 0 0\n"
      "short line\n"
      "//fs1/sys /mnt/fs1 cifs rw,vers=3.0 0 0\n"
      "//fs1/sys/x /mnt/fs1x cifs rw 0 0\n"
      "//fs2/Mail\\040Box /mnt/my\\040mail smb3 rw 0 0\n"
      "/dev/sdb1 /mnt/fs1/local ext4 rw 0 0\n");
  // Six lines go in and "short line", with two fields, is dropped, so the mount with the escaped
  // space is entry 3.
  ASSERT_EQ(mounts.size(), 5u);
  EXPECT_EQ(mounts[3].mountPoint, "/mnt/my mail");

  struct Case {
    const char* path;
    std::optional<std::string> name;
  };
  // /mnt/fs10/a shares only leading text with /mnt/fs1, so the ext4 root decides and there is no
  // network name.
  const Case cases[] = {
      {"/mnt/fs1", "\\\\FS1\\SYS"},
      {"/mnt/fs1/Mail/1a0002f", "\\\\FS1\\SYS\\MAIL\\1A0002F"},
      {"/mnt/fs1x/a", "\\\\FS1\\SYS\\X\\A"},
      {"/mnt/my mail/john", "\\\\FS2\\MAIL BOX\\JOHN"},
      {"/mnt/fs10/a", std::nullopt},
      {"/mnt/fs1/local/a", std::nullopt},  // a local disk mounted inside the share
      {"/home/john", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(networkTrueName(mounts, c.path), c.name) << c.path;
  }
}

}  // namespace
}  // namespace tessaryn::platform
