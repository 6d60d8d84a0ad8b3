// The new-mail count of the built program on a standalone site in a scratch
// directory: drive C: is the directory, JOHN's mailbox is C:\PMAIL\JOHN, and
// his nb.off switches the noticeboards off, so the output is the mailbox's.

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <ctime>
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

constexpr const char* kMailbox = "pmail/john/";
const std::string kMessage = "From: desk\r\nSubject: Hello\r\n\r\nBody\r\n";

class NewMailEndToEnd : public ::testing::Test {
 protected:
  NewMailEndToEnd() { site.write(std::string(kMailbox) + "nb.off", "<ROOT>\r\n"); }

  // Writes a message file; `minutesOld` sets its last write that far back.
  void mail(const std::string& name, const std::string& contents = kMessage, int minutesOld = 0) {
    site.write(std::string(kMailbox) + name, contents);
    if (minutesOld > 0)
      fs::last_write_time(site / (std::string(kMailbox) + name),
                          fs::file_time_type::clock::now() - std::chrono::minutes(minutesOld));
  }

  ProgramResult run(const std::string& program, std::vector<std::string> arguments) {
    testing::ProgramRun child;
    child.program = testing::buildPath(program);
    child.arguments = std::move(arguments);
    child.environment["DOS_DRIVE_C"] = site.path();
    child.environment["PMUSER"] = "john";
    child.workingDirectory = site.path();
    return testing::run(child);
  }

  testing::TempDir site;
};

TEST_F(NewMailEndToEnd, ReadAndKeptMessagesCountUnlessLeftOut) {
  mail("1A2B3C4D.CNM");
  mail("5E6F7081.CNM");
  mail("!9A8B7C6.CNM");
  const struct {
    const char* program;
    std::vector<std::string> arguments;
    std::string output;
  } cases[] = {
      {"skelmor", {"john", "-oh"}, " \n3 new or unread mail messages in your mailbox  \n"},
      {"skelmor", {"john", "-oh", "-r"}, " \n2 new mail messages in your mailbox  \n"},
      {"tessaryn", {"-oh", "-m"}, " \n3 new or unread mail messages in your mailbox  \n"},
      {"tessaryn", {"-oh", "-mn"}, " \n2 new mail messages in your mailbox  \n"},
      {"tessaryn", {"-oh", "-r"}, " \n2 new mail messages in your mailbox  \n"},
  };
  for (const auto& c : cases) {
    const ProgramResult result = run(c.program, c.arguments);
    EXPECT_EQ(result.standardOutput, c.output) << c.program << " " << c.arguments.back();
    EXPECT_EQ(result.exitCode, 1) << c.program << " " << c.arguments.back();
  }
}

TEST_F(NewMailEndToEnd, AMailboxRaisesTheExitCodeByOneHoweverMuchItHolds) {
  for (const char* name :
       {"00000001.CNM", "00000002.CNM", "00000003.CNM", "00000004.CNM", "00000005.CNM"})
    mail(name);
  const ProgramResult result = run("skelmor", {"-oh"});
  EXPECT_EQ(result.standardOutput, " \n5 new or unread mail messages in your mailbox  \n");
  EXPECT_EQ(result.exitCode, 1);
}

// The noticeboards' "not defined" count of -1 gives way to the mailbox's 1.
TEST_F(NewMailEndToEnd, MailRaisesTheCountOfARootWithoutNoticeboards) {
  site.write(std::string(kMailbox) + "nb.off", "");
  site.makeDir("nb");
  mail("00000001.CNM");
  testing::ProgramRun child;
  child.arguments = {"-oh", "-m"};
  child.environment["DOS_DRIVE_C"] = site.path();
  child.environment["PMUSER"] = "john";
  child.environment["NB"] = site / "nb";
  const ProgramResult result = testing::run(child);
  EXPECT_EQ(result.standardOutput,
            " \nNoticeboards not defined.\n1 new or unread mail messages in your mailbox  \n");
  EXPECT_EQ(result.exitCode, 1);
}

// More messages than a 16-bit count holds are counted, not wrapped.
TEST_F(NewMailEndToEnd, TensOfThousandsOfMessagesAreCountedWhole) {
  const fs::path mailbox = site / kMailbox;
  char name[16];
  for (int i = 0; i < 33000; ++i) {
    std::snprintf(name, sizeof name, "%08X.CNM", i);
    std::ofstream(mailbox / name) << "x";
  }
  const ProgramResult result = run("skelmor", {"-oh"});
  EXPECT_EQ(result.standardOutput, " \n33000 new or unread mail messages in your mailbox  \n");
  EXPECT_EQ(result.exitCode, 1);
}

TEST_F(NewMailEndToEnd, AnEmptyMailboxSaysSoUnlessSilenced) {
  mail("00000001.CNM", "");  // an empty file is no message
  const struct {
    const char* program;
    std::vector<std::string> arguments;
    std::string output;
  } cases[] = {
      {"tessaryn", {"-oh", "-m"}, " \nNo new or unread mail messages in your mailbox  \n"},
      {"tessaryn", {"-oh", "-r"}, " \nNo new mail messages in your mailbox  \n"},
      {"tessaryn", {"-oh", "-m", "-o0"}, " \n"},
      {"tessaryn", {"-oh", "-m", "-ot"}, " \n"},
      {"quelp", {"-e", "-z", "-h"}, " \n \n"},  // the listing's blank line before the messages
      {"skelmor", {"-oh"}, " \n"},              // the new-mail count is silent for nothing
  };
  for (const auto& c : cases) {
    const ProgramResult result = run(c.program, c.arguments);
    EXPECT_EQ(result.standardOutput, c.output) << c.program << " " << c.arguments.back();
    EXPECT_EQ(result.exitCode, 0) << c.program << " " << c.arguments.back();
  }
  // -ot leaves out the line for mail too, but the mail is still counted.
  mail("00000002.CNM");
  const ProgramResult counted = run("tessaryn", {"-oh", "-m", "-ot"});
  EXPECT_EQ(counted.standardOutput, " \n");
  EXPECT_EQ(counted.exitCode, 1);
}

TEST_F(NewMailEndToEnd, OnlyNormalFilesWithBytesAreMessages) {
  mail("00000001.CNM");
  mail("READONLY.CNM");
  fs::permissions(site / (std::string(kMailbox) + "READONLY.CNM"), fs::perms::owner_read);
  mail("00000002.cnm", "");
  mail(".hidden.cnm");                                 // hidden
  site.makeDir(std::string(kMailbox) + "FOLDER.CNM");  // a directory
  mail("00000003.TXT");
  const ProgramResult result = run("skelmor", {"-oh", "-x"});
  const std::string trace = result.standardOutput;
  EXPECT_NE(trace.find("# mail_path=C:\\PMAIL\\JOHN\\*.CNM\n# 00000001.CNM 36\n# READONLY.CNM 36\n"
                       "# Bindery:PCMV=    MHS=\n"
                       "#  0: 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"
                       "# 52: 00 00 00 00 00 00 00 00 00\n"
                       "2 new or unread mail messages in your mailbox  \n"),
            std::string::npos)
      << trace;
  EXPECT_EQ(trace.find("00000002"), std::string::npos);  // an empty file is not even traced
  EXPECT_EQ(result.exitCode, 1);
}

TEST_F(NewMailEndToEnd, AMissingMailboxYieldsNothingAndReportsNothing) {
  site.write("pmail.cfg", std::string("C:\\nowhere\\~8") + std::string(66 - 13, '\0') +
                              "C:\\pmail\\~8" + std::string(1, '\0'));
  EXPECT_EQ(run("skelmor", {"-oh"}).standardOutput, " \n");
  EXPECT_EQ(run("tessaryn", {"-oh", "-m"}).standardOutput,
            " \nNo new or unread mail messages in your mailbox  \n");
}

TEST_F(NewMailEndToEnd, MessagesAreTakenOldestFirst) {
  mail("0000000A.CNM", kMessage, 1);
  mail("0000000B.CNM", kMessage, 30);
  mail("0000000C.CNM", kMessage, 10);
  const std::string trace = run("skelmor", {"-oh", "-x"}).standardOutput;
  EXPECT_NE(trace.find("# 0000000B.CNM 36\n# 0000000C.CNM 36\n# 0000000A.CNM 36\n"),
            std::string::npos)
      << trace;
}

// A message of the listing, with its sender, subject and date.
std::string message(const std::string& from, const std::string& subject, const std::string& date,
                    const std::string& more = "") {
  return "From: " + from + "\r\nTo: john\r\nSubject: " + subject + "\r\nDate: " + date + "\r\n" +
         more + "\r\nBody\r\n";
}

const std::string kRule(76, static_cast<char>(196));  // the separator, in code page 437

class NewMailListing : public NewMailEndToEnd {
 protected:
  NewMailListing() {
    mail("5E6F7081.CNM",
         message("\"Mary Jones\" <mary@acme.example>", "Lunch on Thursday?",
                 "Mon, 12 Jan 2026 09:10:00 +0100"),
         30);
    mail("1A2B3C4D.CNM",
         message("helen@acme.example (Helen Park)", "Your new password",
                 "Mon, 12 Jan 2026 11:45:00 +0100",
                 "X-Enclosure-Info: PASSWORD.TXT\r\nX-Total-Enclosures: 1\r\n"),
         20);
    mail("!9A8B7C6.CNM",
         message("accounts@acme.example", "Expenses approved", "Wed, 14 Jan 2026 10:20:00 +0100"),
         10);
  }
};

TEST_F(NewMailListing, ShowsEveryMessageInArrivalOrderThenTheSummary) {
  const ProgramResult result = run("quelp", {"-e"});
  EXPECT_EQ(result.standardOutput,
            " \n"
            " \n"  // before the mailbox's messages
            " \nSubject:     Lunch on Thursday?\nFrom:        Mary Jones\n"
            "Date:        Mon, 12 Jan 2026 09:10:00 +0100\n"
            " \nSubject:     Your new password\nFrom:        Helen Park\n"
            "Date:        Mon, 12 Jan 2026 11:45:00 +0100\n"
            " \nSubject:     Expenses approved\nFrom:        accounts@acme.example\n"
            "Date:        Wed, 14 Jan 2026 10:20:00 +0100\n" +
                kRule + "\n3 new or unread mail messages in your mailbox  \n");
  EXPECT_EQ(result.exitCode, 1);

  // -r leaves the read and kept message out; -l adds the attachments, -d drops the date.
  EXPECT_EQ(run("quelp", {"-e", "-r", "-l", "-d"}).standardOutput,
            " \n \n"
            " \nSubject:     Lunch on Thursday?\nFrom:        Mary Jones\n"
            " \nSubject:     Your new password\nFrom:        Helen Park\n"
            "Attachment:  PASSWORD.TXT\n" +
                kRule + "\n2 new mail messages in your mailbox  \n");
}

#ifndef _WIN32
// A whole-file read lock another program holds on a message (an NFS client turns
// flock -s into one) does not hide its header: a message is read without the
// sharing markers such a lock would cover.
TEST_F(NewMailListing, AMessageAnotherProgramHoldsLockedIsStillShown) {
  const std::string path = site / (std::string(kMailbox) + "1A2B3C4D.CNM");
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  struct flock whole = {};
  whole.l_type = F_RDLCK;
  whole.l_whence = SEEK_SET;  // l_start 0, l_len 0: the whole file, markers included
  ASSERT_EQ(fcntl(fd, F_SETLK, &whole), 0);
  const std::string output = run("quelp", {"-e", "-g"}).standardOutput;
  ::close(fd);
  EXPECT_NE(output.find(" Helen Park              Your new password "), std::string::npos)
      << output;
}

// Only files are mail: a FIFO and a socket named like new mail are neither
// counted nor traced nor listed, and neither stalls the run (a FIFO opened
// to be read would wait for a writer).
TEST_F(NewMailListing, AFifoOrASocketNamedLikeNewMailIsNone) {
  ASSERT_EQ(mkfifo((site / (std::string(kMailbox) + "0000000F.CNM")).c_str(), 0600), 0);
  const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(socketFd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = site / (std::string(kMailbox) + "00000005.CNM");
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  const ProgramResult counted = run("skelmor", {"-oh", "-x"});
  EXPECT_NE(counted.standardOutput.find("\n3 new or unread mail messages in your mailbox  \n"),
            std::string::npos)
      << counted.standardOutput;
  EXPECT_EQ(counted.standardOutput.find("0000000F"), std::string::npos) << counted.standardOutput;
  EXPECT_EQ(counted.standardOutput.find("00000005"), std::string::npos) << counted.standardOutput;
  EXPECT_EQ(counted.exitCode, 1);

  // The listing is the three messages' alone.
  EXPECT_EQ(run("quelp", {"-e", "-g"}).standardOutput,
            " \n \n"
            " Mary Jones              Lunch on Thursday?              01/12/26 09:10 am  \n"
            " Helen Park              Your new password               01/12/26 11:45 am  +1\n"
            " accounts@acme.example   Expenses approved               01/14/26 10:20 am  \n" +
                kRule + "\n3 new or unread mail messages in your mailbox  \n");
  close(socketFd);
}
#else
// A message another process holds open with no sharing is a locked file, as
// on a DOS network: it still counts, and is listed with an empty summary
// (its line shows nothing of its header).
TEST_F(NewMailListing, AMessageAnotherProcessHoldsWithNoSharingHasAnEmptySummary) {
  const std::string path = site / (std::string(kMailbox) + "1A2B3C4D.CNM");
  HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const ProgramResult result = run("quelp", {"-e", "-g"});
  CloseHandle(held);
  EXPECT_EQ(result.standardOutput.find("Helen Park"), std::string::npos) << result.standardOutput;
  EXPECT_NE(result.standardOutput.find(" Mary Jones "), std::string::npos) << result.standardOutput;
  EXPECT_NE(result.standardOutput.find("3 new or unread mail messages"), std::string::npos)
      << result.standardOutput;
}
#endif

TEST_F(NewMailListing, ColumnsWithG) {
  EXPECT_EQ(run("quelp", {"-e", "-g"}).standardOutput,
            " \n \n"
            " Mary Jones              Lunch on Thursday?              01/12/26 09:10 am  \n"
            " Helen Park              Your new password               01/12/26 11:45 am  +1\n"
            " accounts@acme.example   Expenses approved               01/14/26 10:20 am  \n" +
                kRule + "\n3 new or unread mail messages in your mailbox  \n");
  // The information lines also follow the mailbox line of -m with -i.
  EXPECT_EQ(run("tessaryn", {"-oh", "-m", "-iS"}).standardOutput,
            " \n \n \nSubject:     Lunch on Thursday?\n \nSubject:     Your new password\n"
            " \nSubject:     Expenses approved\n" +
                kRule + "\n3 new or unread mail messages in your mailbox  \n");
}

TEST_F(NewMailListing, NCountsAsTheNewMailCountDoes) {
  const ProgramResult result = run("quelp", {"-n"});
  EXPECT_EQ(result.standardOutput, " \n3 new or unread mail messages in your mailbox  \n");
  EXPECT_EQ(result.exitCode, 1);
}

// A date in the header's numeric form, `days` from today.
std::string dayFromToday(int days) {
  std::time_t moment = std::time(nullptr) + days * 24 * 3600;
  char text[32];
  std::strftime(text, sizeof text, "%d %m %Y 12:00:00", std::localtime(&moment));
  return text;
}

TEST_F(NewMailEndToEnd, AnExpiredMessageIsNotCountedUnderE) {
  // Today's date is the program's too, unless midnight passes in between: then again.
  std::string today;
  ProgramResult withExpiryCheck, without;
  do {
    today = dayFromToday(0);
    mail("00000001.CNM", message("desk", "Gone", "x", "Expiry-Date: " + dayFromToday(-1) + "\r\n"));
    mail("00000002.CNM", message("desk", "Today", "x", "Expiry-Date: " + today + "\r\n"));
    mail("00000003.CNM", message("desk", "Kept", "x"));
    withExpiryCheck = run("tessaryn", {"-oh", "-m", "-e"});
    without = run("tessaryn", {"-oh", "-m"});
  } while (dayFromToday(0) != today);
  EXPECT_EQ(withExpiryCheck.standardOutput, " \n2 new or unread mail messages in your mailbox  \n");
  EXPECT_EQ(without.standardOutput, " \n3 new or unread mail messages in your mailbox  \n");
  // Every expired message: nothing counted, the mailbox counts as empty.
  mail("00000002.CNM", message("desk", "Gone too", "x", "Expiry-Date: 01 01 1990 00:00:00\r\n"));
  fs::remove(site / (std::string(kMailbox) + "00000003.CNM"));
  const ProgramResult expired = run("skelmor", {"-oh", "-e", "-x"});
  EXPECT_NE(expired.standardOutput.find("#    Expiry-Date: 01 01 1990 00:00:00\n"),
            std::string::npos)
      << expired.standardOutput;
  EXPECT_EQ(expired.exitCode, 0);
}

}  // namespace
}  // namespace tessaryn
