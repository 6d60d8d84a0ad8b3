// The read-status file end to end, run by a user who may write the mail
// directory but not read "NB.PM#" in it (as root the program runs as nobody).

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "noticeboards/read_record.h"
#include "noticeboards/testing/read_records.h"
#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace fs = std::filesystem;
using testing::ProgramResult;
using testing::TempDir;

constexpr const char* kSetpriv = "/usr/bin/setpriv";

std::string rootRecordReading(std::uint32_t id) {
  return testing::readStatusBytes({testing::readRecordOf(0, 0, 0, {id})});
}

class UnreadableReadStatus : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() == 0 && !fs::exists(kSetpriv)) GTEST_SKIP() << "no setpriv to drop root";
    tmp.write("nb/nb.id", "");
    tmp.write("nb/00000001.CNB", "Subject: read\r\n");
    tmp.write("nb/00000002.CNB", "Subject: new\r\n");
    tmp.write("pmail/john/NB.PM#", oldStatus);
    // The program is a copy in the tree, so that any user may start it.
    fs::copy_file(testing::buildPath("tessaryn"), tmp / "tessaryn");
    for (const auto& entry : fs::recursive_directory_iterator(tmp.path()))
      fs::permissions(entry.path(), entry.is_directory() ? fs::perms::all : allRead,
                      fs::perm_options::add);
    fs::permissions(tmp.path(), fs::perms::all, fs::perm_options::add);
    fs::permissions(tmp / "tessaryn", fs::perms::all, fs::perm_options::add);
    fs::permissions(tmp / "pmail/john/NB.PM#", fs::perms::owner_write);
  }

  ProgramResult run(std::vector<std::string> arguments) {
    testing::ProgramRun invocation;
    invocation.program = tmp / "tessaryn";
    if (::geteuid() == 0) {
      invocation.program = kSetpriv;
      arguments.insert(arguments.begin(), {"--reuid=65534", "--regid=65534", "--clear-groups",
                                           "--", tmp / "tessaryn"});
    }
    invocation.arguments = std::move(arguments);
    invocation.environment["NB"] = tmp / "nb";
    invocation.environment["DOS_DRIVE_C"] = tmp.path();
    invocation.environment["PMUSER"] = "john";
    return testing::run(invocation);
  }

  static constexpr fs::perms allRead =
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
      fs::perms::group_write | fs::perms::others_read | fs::perms::others_write;
  TempDir tmp;
  const std::string oldStatus = rootRecordReading(1);
};

TEST_F(UnreadableReadStatus, MarkReadLeavesTheFileItCouldNotRead) {
  // Unread, the file's record of message 1 is not known: both messages count.
  EXPECT_EQ(run({"-oh", "-y"}).exitCode, 2);
  EXPECT_EQ(run({"-oh", "-y"}).exitCode, 2);  // a second save would lose the backup
  EXPECT_FALSE(tmp.exists("pmail/john/nb.###"));
  EXPECT_FALSE(tmp.exists("pmail/john/nb.~pm"));
  fs::permissions(tmp / "pmail/john/NB.PM#", allRead);
  EXPECT_EQ(tmp.read("pmail/john/NB.PM#"), oldStatus);
  EXPECT_EQ(run({"-oh"}).exitCode, 1);
}

}  // namespace
}  // namespace tessaryn
