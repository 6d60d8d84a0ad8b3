// The built program when the user's mailbox cannot be established: a
// NetWare template whose ~B finds no object ID (it then names the server's
// shared SYS:MAIL directory) and an empty directory (the root of the drive).
// Such a directory holds nothing of the user's: no switch files or read
// status are read there, -y writes nothing there, and its *.CNM files are
// not counted as the user's new mail.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "noticeboards/testing/read_records.h"
#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace fs = std::filesystem;
using testing::ProgramResult;
using testing::TempDir;

bool hasLine(const std::string& output, const std::string& line) {
  for (const std::string& each : testing::linesOf(output))
    if (each == line) return true;
  return false;
}

// What another user's (or nobody's) files in a directory that names no
// mailbox would make of the run if they were taken as the user's: a read
// status with the root's message read, an nb.off switching General off and
// a new message.
void plantForeignFiles(const TempDir& dir, const std::string& relative) {
  dir.write(relative + "/NB.PM#",
            testing::readStatusBytes({testing::readRecordOf(0, 0, 0, {0x101})}));
  dir.write(relative + "/nb.off", "GENERAL\r\n");
  dir.write(relative + "/0A000001.CNM", "From: someone@else\r\nSubject: not yours\r\n\r\n");
}

// The sample NetWare station (examples/station): JOHN and MARY on FS1, JOHN
// on FS2. The program lies in the station's directory, where the site's
// pmsystem.ini is looked for.
class NoMailboxOnTheStation : public ::testing::Test {
 protected:
  NoMailboxOnTheStation() { testing::copyStation(station.path()); }

  ProgramResult run(std::vector<std::string> arguments) {
    testing::ProgramRun child = testing::stationRun(station.path(), std::move(arguments));
    child.argv0 = station / "tessaryn";
    return testing::run(child);
  }

  TempDir station;
};

TEST_F(NoMailboxOnTheStation, AnObjectIdNotFoundNamesNoMailbox) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string staticPath;  // the site's, when not empty
    std::string sharedDirectory;
    std::string traced;  // the directory as the trace shows it
  };
  const Case cases[] = {
      {"-a with a user the server does not know",
       {"-a", "-u:nobody"},
       "",
       "fs1/sys/MAIL",
       "FS1\\SYS:\\MAIL\\"},
      {"a static path naming a server the user is not on",
       {"-u:mary"},
       "FS2\\SYS:\\MAIL\\~B",
       "fs2/sys/MAIL",
       "FS2\\SYS:\\MAIL\\"},
  };
  const std::string noticeboards =
      " \n"
      "    2  FS1\n"
      " \n"
      "2 new or unread noticeboard messages\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.staticPath.empty())
      station.write("pmsystem.ini", "Static new mail directory path = " + c.staticPath + "\r\n");
    plantForeignFiles(station, c.sharedDirectory);
    const std::string readStatus = station.read(c.sharedDirectory + "/NB.PM#");

    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), {"-oh", "-m"});
    ProgramResult result = run(arguments);
    // Every noticeboard is checked and unread; the shared directory's
    // message is nobody's new mail.
    EXPECT_EQ(result.standardOutput,
              noticeboards + "No new or unread mail messages in your mailbox  \n");
    EXPECT_EQ(result.exitCode, 2);

    arguments.insert(arguments.end(), {"-y", "-x"});
    result = run(arguments);
    EXPECT_TRUE(hasLine(result.standardOutput,
                        "# no mailbox in \"" + c.traced + "\": nb.off, nb.on and NB.PM# not read"))
        << result.standardOutput;
    EXPECT_TRUE(hasLine(result.standardOutput, "# no mailbox: NB.PM# not saved"));
    EXPECT_TRUE(
        hasLine(result.standardOutput, "# no mailbox in \"" + c.traced + "\": *.CNM not scanned"));
    EXPECT_EQ(result.exitCode, 2);
    // -y wrote nothing into the shared directory.
    EXPECT_EQ(station.read(c.sharedDirectory + "/NB.PM#"), readStatus);
    EXPECT_FALSE(station.exists(c.sharedDirectory + "/nb.~pm"));
    EXPECT_FALSE(station.exists(c.sharedDirectory + "/nb.###"));
    fs::remove(station / "pmsystem.ini");
  }
}

TEST_F(NoMailboxOnTheStation, AUserWithAnObjectIdKeepsHisMailbox) {
  // The same run for a user the server knows: his own directory is used.
  station.write("fs1/sys/MAIL/1A00031/nb.off", "GENERAL\r\n");
  EXPECT_EQ(run({"-a", "-u:mary", "-oh", "-m"}).standardOutput,
            " \n    1  FS1\n \n1 new or unread noticeboard messages\n"
            "No new or unread mail messages in your mailbox  \n");
  EXPECT_EQ(run({"-a", "-u:mary", "-oh", "-y"}).exitCode, 2);  // -y checks General too
  EXPECT_TRUE(station.exists("fs1/sys/MAIL/1A00031/NB.PM#"));
  EXPECT_EQ(run({"-a", "-u:mary", "-oh"}).exitCode, 0);
}

// A standalone site on drive C: whose "pmail.cfg" (beside the program)
// names the new-mail directory C:\pmail\~8 and no home mailbox.
class NoHomeMailboxStandalone : public ::testing::Test {
 protected:
  NoHomeMailboxStandalone() {
    std::string cfg(132, '\0');
    cfg.replace(0, 11, "C:\\pmail\\~8");
    site.write("pmail.cfg", cfg);
    site.write("nb/nb.id", "SHORTNAME Root\r\n");
    site.write("nb/00000001.CNB", "Subject: one\r\n");
    site.write("pmail/john/1A2B3C4D.CNM", "From: mary@acme\r\nSubject: hello\r\n\r\n");
  }

  ProgramResult run(std::vector<std::string> arguments) {
    testing::ProgramRun child = testing::siteRun(site.path(), std::move(arguments));
    child.argv0 = site / "tessaryn";
    child.workingDirectory = site.path();
    return testing::run(child);
  }

  TempDir site;
};

TEST_F(NoHomeMailboxStandalone, TheDriveRootIsNoHomeMailbox) {
  // The root of drive C: would switch the noticeboards off.
  site.write("nb.off", "<ROOT>\r\n");
  ProgramResult result = run({"-oh", "-m"});
  EXPECT_EQ(result.standardOutput,
            " \n    1  <Root/Top Level>\n \n1 new or unread noticeboard messages\n"
            "1 new or unread mail messages in your mailbox  \n");
  EXPECT_EQ(result.exitCode, 2);

  result = run({"-oh", "-y", "-x"});
  EXPECT_TRUE(
      hasLine(result.standardOutput, "# no mailbox in \"\": nb.off, nb.on and NB.PM# not read"));
  EXPECT_TRUE(hasLine(result.standardOutput, "# no mailbox: NB.PM# not saved"));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_FALSE(site.exists("NB.PM#"));
  EXPECT_FALSE(site.exists("nb.###"));
  // The new-mail directory is still the user's.
  EXPECT_TRUE(
      hasLine(run({"-oh", "-m", "-x"}).standardOutput, "# mail_path=C:\\PMAIL\\JOHN\\*.CNM"));
}

TEST_F(NoHomeMailboxStandalone, AnExpiryRunWithoutMessageInfoHasNoNewMailDirectory) {
  // The mailbox is not located, so the new-mail directory is empty: the
  // message at the root of drive C: is not the user's.
  site.write("0A000001.CNM", "From: someone@else\r\n\r\n");
  const ProgramResult result = run({"-m", "-@", "-oh", "-x"});
  EXPECT_TRUE(hasLine(result.standardOutput, "# no mailbox in \"\": *.CNM not scanned"))
      << result.standardOutput;
  EXPECT_TRUE(hasLine(result.standardOutput, "No new or unread mail messages in your mailbox  "));
  EXPECT_EQ(result.exitCode, 0);
}

}  // namespace
}  // namespace tessaryn
