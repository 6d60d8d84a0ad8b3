// The built program run end to end on a copy of the sample NetWare station
// (examples/station): JOHN logged in to FS1 (slot 1, connection 300) and FS2,
// the noticeboards on drive N: = FS1\SYS:\PUBLIC\NB, where Staff is for the
// group STAFF and Managers for MANAGERS.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace fs = std::filesystem;
using testing::ProgramResult;
using testing::TempDir;

bool holds(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class NetWareStationRun : public ::testing::Test {
 protected:
  NetWareStationRun() { testing::copyStation(station.path()); }

  ProgramResult run(std::vector<std::string> arguments,
                    const std::map<std::string, std::string>& extra = {}) {
    testing::ProgramRun child;
    child.arguments = std::move(arguments);
    child.environment["NW_STATION"] = station / "station.ini";
    child.environment["NB"] = "N:\\";
    for (auto& [name, value] : extra) child.environment[name] = value;
    return testing::run(child);
  }

  TempDir station;
};

TEST_F(NetWareStationRun, UserComesFromTheLoginAndTheMailboxFromTheBindery) {
  station.write("fs1/sys/MAIL/1A0002F/NB.PM#", std::string(128, '\0'));
  const ProgramResult result = run({"-x"});
  EXPECT_TRUE(holds(result.standardOutput, "# UserID=1A0002F SU=FALSE\n"));
  EXPECT_TRUE(holds(result.standardOutput, "# server=FS1 defUser=JOHN Con=300\n"));
  EXPECT_TRUE(holds(result.standardOutput, "# ShellType=2 ShellVersion/rev=326/1 OS_version=0\n"));
  // The read status is found in FS1's SYS volume, MAIL\<object ID>.
  EXPECT_TRUE(holds(result.standardOutput, "# FS1\\SYS:\\MAIL\\1A0002F\\nb.pm# size=1*128\n"));
  EXPECT_TRUE(holds(result.standardOutput, "for user FS1/JOHN"));
}

TEST_F(NetWareStationRun, ServerOptionMovesUserAndMailbox) {
  const ProgramResult result = run({"-x", "-s:fs2", "-y"});
  EXPECT_TRUE(holds(result.standardOutput, "# UserID=2B00011 SU=FALSE\n"));
  EXPECT_TRUE(holds(result.standardOutput, "# server=FS2 defUser=JOHN"));
  EXPECT_TRUE(holds(result.standardOutput, "# FS2\\SYS:\\MAIL\\2B00011\\nb.pm# size=0*128\n"));
  // -y writes the read status back on FS2, not on the server of the noticeboards.
  EXPECT_EQ(station.read("fs2/sys/MAIL/2B00011/NB.PM#").size() % 128, 0u);
  EXPECT_FALSE(station.read("fs2/sys/MAIL/2B00011/NB.PM#").empty());
  EXPECT_FALSE(station.exists("fs1/sys/MAIL/2B00011"));
  EXPECT_FALSE(station.exists("fs1/sys/MAIL/1A0002F/NB.PM#"));

  // An unattached server is ignored: the user stays on FS1.
  const ProgramResult unknown = run({"-x", "-s:FS3"});
  EXPECT_TRUE(holds(unknown.standardOutput, "# UserID=1A0002F SU=FALSE\n"));
}

TEST_F(NetWareStationRun, StandaloneOptionTakesTheUserFromTheEnvironment) {
  const ProgramResult mary = run({"-x", "-a"}, {{"PMUSER", "mary"}});
  EXPECT_FALSE(holds(mary.standardOutput, "# UserID="));
  EXPECT_TRUE(holds(mary.standardOutput, "defUser=MARY"));
  // The mailbox is still located on the server the workstation uses.
  EXPECT_TRUE(holds(mary.standardOutput, "# FS1\\SYS:\\MAIL\\1A00031\\nb.pm#"));

  const ProgramResult nobody = run({"-a"});
  EXPECT_EQ(nobody.exitCode, 222);
  EXPECT_TRUE(holds(nobody.standardOutput, "Illegal Username"));
}

TEST_F(NetWareStationRun, NoticeboardsByGroupAndSupervisorEquivalence) {
  struct Case {
    std::vector<std::string> arguments;
    bool staff, managers;
    int exitCode;
    const char* trace;
  };
  const Case cases[] = {
      {{"-x", "-l:2", "-v"}, true, false, 3, "SU=FALSE"},  // the login, JOHN, in STAFF
      {{"-x", "-l:2", "-v", "-u:admin"}, true, true, 4, "# UserID=1A00030 SU=TRUE"},
  };
  for (const Case& c : cases) {
    const ProgramResult result = run(c.arguments);
    const std::string& out = result.standardOutput;
    SCOPED_TRACE(c.arguments.back());
    EXPECT_TRUE(holds(out, "FS1.General\n"));
    EXPECT_EQ(holds(out, "FS1.Staff\n"), c.staff);
    EXPECT_EQ(holds(out, "FS1.Managers\n"), c.managers);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_TRUE(holds(out, c.trace));
  }
}

TEST_F(NetWareStationRun, GroupsAreAskedOnTheServerOfTheNoticeboards) {
  // With FS2 as the default server the user is FS2's JOHN, who is in no group
  // there; the noticeboards lie on FS1, whose STAFF holds him.
  std::string text = station.read("station.ini");
  const std::string setting = "default connection = 1";
  ASSERT_NE(text.find(setting), std::string::npos);
  text.replace(text.find(setting), setting.size(), "default connection = 2");
  station.write("station.ini", text);

  const ProgramResult result = run({"-x", "-l:2", "-v"});
  EXPECT_TRUE(holds(result.standardOutput, "# UserID=2B00011 SU=FALSE\n"));
  EXPECT_TRUE(holds(result.standardOutput, "FS1.Staff\n"));
  EXPECT_EQ(result.exitCode, 3);
}

TEST_F(NetWareStationRun, UserUnknownToTheBinderyIsIllegal) {
  const ProgramResult result = run({"-u:nobody"});
  EXPECT_EQ(result.exitCode, 222);
  EXPECT_TRUE(holds(result.standardOutput, "Illegal Username"));
}

// A station file that cannot be read (not there, a directory) gets one line
// on the standard error, its name's control characters shown as '?', and the
// run goes on as on a standalone PC.
TEST_F(NetWareStationRun, StationFileThatCannotBeReadIsOneLineAndTheRunIsStandalone) {
  for (const std::string& name : {std::string("no\x1Bpe.ini"), std::string("fs1")}) {
    std::string shown = station / name;
    std::replace(shown.begin(), shown.end(), '\x1B', '?');
    const ProgramResult result = run({"-x", "-u:john"}, {{"NW_STATION", station / name},
                                                         {"DOS_DRIVE_C", station.path()},
                                                         {"DOS_DRIVE_N", station.path()}});
    const std::string prefix = "tessaryn: NW_STATION " + shown + ": ";
    EXPECT_EQ(result.standardError.substr(0, prefix.size()), prefix) << name;
    EXPECT_EQ(std::count(result.standardError.begin(), result.standardError.end(), '\n'), 1)
        << result.standardError;
    EXPECT_TRUE(holds(result.standardOutput, "Con=0\n")) << result.standardOutput;
  }
}

TEST(NoNetWareStation, GroupNoticeboardsStayHiddenWithoutAShell) {
  TempDir station;
  testing::copyStation(station.path());
  testing::ProgramRun child;
  child.arguments = {"-x", "-l:2", "-v"};
  child.environment["NB"] = station / "fs1/sys/PUBLIC/NB";
  child.environment["PMUSER"] = "john";
  const ProgramResult result = testing::run(child);
  EXPECT_FALSE(holds(result.standardOutput, "# UserID="));
  EXPECT_TRUE(holds(result.standardOutput, "# ShellType=0 ShellVersion/rev=0/0 OS_version=0\n"));
  EXPECT_TRUE(holds(result.standardOutput, "FS1.General\n"));
  EXPECT_FALSE(holds(result.standardOutput, "FS1.Staff\n"));
  EXPECT_EQ(result.exitCode, 2);
}

}  // namespace
}  // namespace tessaryn
