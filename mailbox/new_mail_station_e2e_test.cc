// The new-mail count of the built program on a copy of the sample NetWare
// station (examples/station): JOHN is logged in to FS1 and FS2 and has a
// mailbox on each, SYS:MAIL\1A0002F with two messages and SYS:MAIL\2B00011
// with one. His nb.off on FS1 switches the noticeboards off, so the output
// is the mailboxes'.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace fs = std::filesystem;
using testing::ProgramResult;

class NewMailOnTheStation : public ::testing::Test {
 protected:
  NewMailOnTheStation() {
    testing::copyStation(station.path());
    station.write("fs1/sys/MAIL/1A0002F/nb.off", "<ROOT>\r\n");
    // The copy gives every file the moment it was copied; messages list by
    // their arrival, so give FS1's theirs.
    const auto now = fs::file_time_type::clock::now();
    fs::last_write_time(station / "fs1/sys/MAIL/1A0002F/1A2B3C4D.CNM", now - std::chrono::hours(2));
    fs::last_write_time(station / "fs1/sys/MAIL/1A0002F/5E6F7081.CNM", now - std::chrono::hours(1));
  }

  void addToStation(const std::string& lines) {
    std::ofstream(station / "station.ini", std::ios::app) << "\n" << lines;
  }
  // Replaces a whole line of the station file.
  void replaceInStation(const std::string& line, const std::string& replacement) {
    std::string text = station.read("station.ini");
    const std::size_t at = text.find(line + "\n");
    ASSERT_NE(at, std::string::npos) << line;
    text.replace(at, line.size(), replacement);
    station.write("station.ini", text);
  }

  testing::ProgramRun child(const std::string& program, std::vector<std::string> arguments) {
    testing::ProgramRun started;
    started.program = testing::buildPath(program);
    started.arguments = std::move(arguments);
    started.environment["NW_STATION"] = station / "station.ini";
    started.environment["NB"] = "N:\\";
    return started;
  }
  // A run started from the station directory, so the pmsystem.ini there is the program's.
  testing::ProgramRun childBesideStation(const std::string& program,
                                         std::vector<std::string> arguments) {
    testing::ProgramRun beside = child(program, std::move(arguments));
    beside.argv0 = station / program;
    return beside;
  }
  ProgramResult run(const std::string& program, std::vector<std::string> arguments) {
    return testing::run(child(program, std::move(arguments)));
  }

  testing::TempDir station;
};

TEST_F(NewMailOnTheStation, EveryServerWithAMailboxGetsItsOwnLine) {
  // FS3 is attached, but JOHN has no object in its bindery: no line for it.
  addToStation(
      "[connection 3]\nserver = FS3\nlogin = JOHN\n[volumes FS3]\nSYS = fs3/sys\n"
      "[bindery FS3]\nuser SUPERVISOR = 1\n");
  station.makeDir("fs3/sys/MAIL");
  ProgramResult result = run("skelmor", {"-oh"});
  EXPECT_EQ(result.standardOutput,
            " \n2 new or unread mail messages in your mailbox  [FS1]\n"
            "1 new or unread mail messages in your mailbox  [FS2]\n");
  EXPECT_EQ(result.exitCode, 2);  // one for each mailbox with mail

  // -c: the mailbox of the server in use only, once, without a label.
  result = run("tessaryn", {"-oh", "-m", "-c"});
  EXPECT_EQ(result.standardOutput, " \n2 new or unread mail messages in your mailbox  \n");
  EXPECT_EQ(result.exitCode, 1);

  // An empty mailbox on one server says so there, unless silenced.
  fs::remove(station / "fs2/sys/MAIL/2B00011/2C3D4E5F.CNM");
  EXPECT_EQ(run("tessaryn", {"-oh", "-m"}).standardOutput,
            " \n2 new or unread mail messages in your mailbox  [FS1]\n"
            "No new or unread mail messages in your mailbox  [FS2]\n");
  EXPECT_EQ(run("skelmor", {"-oh"}).standardOutput,
            " \n2 new or unread mail messages in your mailbox  [FS1]\n");
}

TEST_F(NewMailOnTheStation, AServerAttachedInTwoSlotsIsOneServer) {
  // A shell attaches to a server once; a station file that names FS2 in a
  // second slot still describes one FS2, with one mailbox.
  addToStation("[connection 5]\nserver = FS2\nlogin = JOHN\n");
  const ProgramResult result = run("tessaryn", {"-oh", "-m"});
  EXPECT_EQ(result.standardOutput,
            " \n2 new or unread mail messages in your mailbox  [FS1]\n"
            "1 new or unread mail messages in your mailbox  [FS2]\n");
  EXPECT_EQ(result.exitCode, 2);
}

TEST_F(NewMailOnTheStation, OnEachServerTheMailboxIsTheRunsUsers) {
  // JOHN logs in to FS2 as JSMITH; MARY has a mailbox on FS2 too.
  replaceInStation("user JOHN = 2B00011", "user JSMITH = 2B00011\nuser MARY = 2B00012");
  std::string text = station.read("station.ini");
  text.replace(text.find("server = FS2\nlogin = JOHN"), 25, "server = FS2\nlogin = JSMITH");
  station.write("station.ini", text);
  station.write("fs2/sys/MAIL/2B00012/0000000A.CNM", "From: x\r\n\r\n");
  station.write("fs2/sys/MAIL/2B00012/0000000B.CNM", "From: y\r\n\r\n");
  station.write("fs1/sys/MAIL/1A00031/nb.off", "<ROOT>\r\n");
  const std::string johnsMail =
      " \n2 new or unread mail messages in your mailbox  [FS1]\n"
      "1 new or unread mail messages in your mailbox  [FS2]\n";
  // The user logged in: on FS2 his login there, however the run names him.
  EXPECT_EQ(run("skelmor", {"-oh"}).standardOutput, johnsMail);
  EXPECT_EQ(run("skelmor", {"-oh", "john"}).standardOutput, johnsMail);
  // Another user named with -u: hers on every server, not JSMITH's on FS2.
  EXPECT_EQ(run("tessaryn", {"-oh", "-m", "-u:mary"}).standardOutput,
            " \nNo new or unread mail messages in your mailbox  [FS1]\n"
            "2 new or unread mail messages in your mailbox  [FS2]\n");
}

TEST_F(NewMailOnTheStation, TracesTheSearchesTheFilesAndThePegasusMailObject) {
  const std::string trace = run("skelmor", {"-oh", "-x"}).standardOutput;
  const std::string zeros = " 00 00 00 00 00 00 00 00 00";
  EXPECT_NE(trace.find("# mail_path=FS1\\SYS:\\MAIL\\1A0002F\\*.CNM\n"
                       "# 1A2B3C4D.CNM 458\n# 5E6F7081.CNM 472\n"
                       "# Bindery:PCMV=SYS:    MHS=\n"
                       "#  0: 00 00 00 00 00 00 00 00 00 00 00" +
                       zeros +
                       "\n"
                       "# 52:" +
                       zeros +
                       "\n"
                       "2 new or unread mail messages in your mailbox  [FS1]\n"),
            std::string::npos)
      << trace;
  // FS2 has no PEGASUS_MAIL object: an empty volume and no MHS.
  EXPECT_NE(trace.find("# mail_path=FS2\\SYS:\\MAIL\\2B00011\\*.CNM\n# 2C3D4E5F.CNM 463\n"
                       "# Bindery:PCMV=    MHS=\n"),
            std::string::npos)
      << trace;
}

TEST_F(NewMailOnTheStation, MhsDirectoriesLieOnTheSysVolumeWhenTheBinderyNamesNone) {
  replaceInStation("item PEGASUS_MAIL PCMV = \"SYS:\"", "item PEGASUS_MAIL PCMV = \"\"");
  replaceInStation("item PEGASUS_MAIL MHS = 00", "item PEGASUS_MAIL MHS = 01 02");
  station.write("fs1/sys/MAIL/1A0002F/pmail.ini",
                "MHS mailbox name = JOHN\r\nMHS Application directory = PMAIL\r\n");
  station.write("fs1/sys/mhs/mail/users/john/pmail/0001ABCD", "From: x\r\n\r\n");
  station.write("fs1/sys/mhs/mail/users/john/pmail/NOTE.TXT", "not a message");
  station.write("fs1/sys/mhs/mail/users/john/mhs/00000002", "not scanned without the setting");
  const ProgramResult result = run("skelmor", {"-oh", "-x"});
  EXPECT_NE(result.standardOutput.find(
                "# Bindery:PCMV=    MHS=\n"
                "#  0: 01 02 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
                "# 52: 00 00 00 00 00 00 00 00 00\n"
                "# mail_path=SYS:MHS\\MAIL\\USERS\\JOHN\\PMAIL\\*.\n"
                "# 0001ABCD 11\n"
                "3 new or unread mail messages in your mailbox  [FS1]\n"),
            std::string::npos)
      << result.standardOutput;

  // With the profile's "Scan MHS application directory" the MHS directory is scanned too.
  station.write("fs1/sys/MAIL/1A0002F/pmail.ini",
                "MHS mailbox name = JOHN\r\nMHS Application directory = PMAIL\r\n"
                "Scan MHS application directory = Y\r\n");
  EXPECT_NE(run("skelmor", {"-oh", "-x"})
                .standardOutput.find("# mail_path=SYS:MHS\\MAIL\\USERS\\JOHN\\MHS\\*.\n"
                                     "# 00000002 31\n"
                                     "4 new or unread mail messages in your mailbox  [FS1]\n"),
            std::string::npos);
}

TEST_F(NewMailOnTheStation, AMailboxScannedOnceIsCountedWithItsOwnServersMhsMail) {
  // FS2 delivers through MHS: its PEGASUS_MAIL object, JOHN's profile there
  // and a message in his MHS directory on FS2's SYS volume. FS1, the server
  // requests go to at the start, has MHS off.
  addToStation(
      "[bindery FS2]\nobject PEGASUS_MAIL = 9009 3000002\n"
      "item PEGASUS_MAIL PCMV = \"SYS:\"\nitem PEGASUS_MAIL MHS = 01\n");
  station.write("fs2/sys/MAIL/2B00011/nb.off", "<ROOT>\r\n");
  station.write("fs2/sys/MAIL/2B00011/pmail.ini",
                "MHS mailbox name = JOHN\r\nMHS Application directory = PMAIL\r\n");
  station.write("fs2/sys/mhs/mail/users/john/pmail/0002ABCD", "From: x\r\n\r\n");
  // The same directory on FS1 is not JOHN's MHS mail on FS2.
  station.write("fs1/sys/mhs/mail/users/john/pmail/0001ABCD", "From: y\r\n\r\n");
  EXPECT_EQ(run("skelmor", {"-oh"}).standardOutput,
            " \n2 new or unread mail messages in your mailbox  [FS1]\n"
            "2 new or unread mail messages in your mailbox  [FS2]\n");

  // -s:FS2 with -c counts the same mailbox once, with the same messages.
  const ProgramResult result = run("skelmor", {"-oh", "-s:FS2", "-c", "-x"});
  EXPECT_NE(result.standardOutput.find("# Bindery:PCMV=SYS:    MHS=\n"
                                       "#  0: 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                                       "00 00 00\n"),
            std::string::npos)
      << result.standardOutput;
  EXPECT_NE(result.standardOutput.find("# mail_path=SYS:MHS\\MAIL\\USERS\\JOHN\\PMAIL\\*.\n"
                                       "# 0002ABCD 11\n"
                                       "2 new or unread mail messages in your mailbox  \n"),
            std::string::npos)
      << result.standardOutput;
}

TEST_F(NewMailOnTheStation, AMailboxOnADriveOfTheWorkstationCountsOnce) {
  // The site's new mail lies on the workstation's drive C:, not on a server,
  // so every server's mailbox is that one directory: its message counts once.
  // (The fixture's nb.off lies on FS1; C:\PMAIL\JOHN holds none.)
  station.write("pmsystem.ini", "Static new mail directory path = C:\\PMAIL\\~8\r\n");
  station.write("c/PMAIL/JOHN/00000009.CNM", "From: x\r\n\r\n");
  testing::ProgramRun skelmor = childBesideStation("skelmor", {"-oh", "-x"});
  skelmor.environment["DOS_DRIVE_C"] = station / "c";
  ProgramResult result = testing::run(skelmor);
  const std::vector<std::string> lines = testing::linesOf(result.standardOutput);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "# mail_path=C:\\PMAIL\\JOHN\\*.CNM"), 2)
      << result.standardOutput;
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "# 00000009.CNM 11"), 1)
      << result.standardOutput;
  EXPECT_EQ(result.exitCode, 3 + 1);  // FS1's noticeboards, one mailbox with mail

  testing::ProgramRun tessaryn = childBesideStation("tessaryn", {"-oh", "-od", "-m"});
  tessaryn.environment["DOS_DRIVE_C"] = station / "c";
  result = testing::run(tessaryn);
  EXPECT_EQ(result.standardOutput,
            " \n3 new or unread noticeboard messages\n"
            "1 new or unread mail messages in your mailbox  [FS1]\n"
            "No new or unread mail messages in your mailbox  [FS2]\n");
  EXPECT_EQ(result.exitCode, 3 + 1);
}

TEST_F(NewMailOnTheStation, NewMailAndMhsFilesOfOneDirectoryBothCount) {
  // The site delivers new mail into the MHS application directory itself:
  // its "*.CNM" files and its MHS files without an extension are all mail.
  station.write("pmsystem.ini",
                "Static new mail directory path = SYS:\\MHS\\MAIL\\USERS\\~8\\PMAIL\r\n");
  replaceInStation("item PEGASUS_MAIL MHS = 00", "item PEGASUS_MAIL MHS = 01");
  station.write("fs1/sys/mhs/mail/users/john/pmail/pmail.ini",
                "MHS mailbox name = JOHN\r\nMHS Application directory = PMAIL\r\n");
  station.write("fs1/sys/mhs/mail/users/john/pmail/nb.off", "<ROOT>\r\n");
  station.write("fs1/sys/mhs/mail/users/john/pmail/1A2B3C4D.CNM", "From: x\r\n\r\n");
  station.write("fs1/sys/mhs/mail/users/john/pmail/0001ABCD", "From: y\r\n\r\n");
  const ProgramResult result = testing::run(childBesideStation("skelmor", {"-oh", "-c"}));
  EXPECT_EQ(result.standardOutput, " \n2 new or unread mail messages in your mailbox  \n");
}

}  // namespace
}  // namespace tessaryn
