// The built program on a standalone site in a scratch directory: drive C: is
// the directory, the program is started as if it lay there, and the site's
// query programs are shell scripts that the program really runs.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/program_run.h"
#include "testsupport/temp_dir.h"

namespace tessaryn {
namespace {

namespace fs = std::filesystem;

// Answers with the text given, into the buffer named by the second-to-last argument.
std::string answering(const std::string& printfArguments) {
  return "#!/bin/sh\neval fd=\\${$(($# - 1))}\nprintf " + printfArguments + " 1<>/dev/fd/$fd\n";
}

class MailboxEndToEndTest : public ::testing::Test {
 protected:
  void executable(const std::string& name, const std::string& text) {
    site.write(name, text);
    fs::permissions(site / name,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  }
  void siteSettings(const std::string& lines) { site.write("pmsystem.ini", lines); }

  testing::ProgramResult run(std::vector<std::string> arguments = {"-x"}) {
    testing::ProgramRun child;
    child.argv0 = site / "tessaryn";
    child.arguments = std::move(arguments);
    child.environment["DOS_DRIVE_C"] = site.path();
    child.environment["PATH"] = site.path() + ":/usr/bin:/bin";
    child.workingDirectory = site.path();
    child.environment.insert(environment.begin(), environment.end());
    return testing::run(child);
  }
  static std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  }
  static bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  testing::TempDir site;
  std::map<std::string, std::string> environment;  // more for the program's environment
};

TEST_F(MailboxEndToEndTest, QueriedUserFindsHisMailboxAndProfileOnDriveC) {
  siteSettings("[Site]\r\nQuery program for user name = C:\\ask user.sh\r\n");
  executable("askuser.sh", answering("'john\\0'"));
  site.write("pmail/john/pmail.ini", "Home mailbox location = C:\\home\\john\r\n");
  auto out = lines(run().standardOutput);
  const std::string dir = site.path() + "/";
  for (const std::string& expected : {
           "# " + dir + "pmsystem.ini 0",
           std::string("#   [[Site]]"),
           std::string("#   [Query program for user name = C:\\ask user.sh]"),
           std::string("# C:\\askuser.sh->john"),
           "# " + dir + "pmail.cfg ioresult=2",
           std::string("# C:\\PMAIL\\JOHN\\pmail.ini IOresult=0"),
           std::string("#   [Home mailbox location = C:\\home\\john]"),
       })
    EXPECT_TRUE(has(out, expected)) << expected;
  EXPECT_FALSE(has(out, "# C:\\PMAIL\\JOHN\\cnmail.pro IOresult=2"));  // the first profile was read
}

TEST_F(MailboxEndToEndTest, NewMailDirectoryAnswerReplacesTheStaticPath) {
  siteSettings(
      "Static new mail directory path = C:\\static\\~8\r\n"
      "Query program for new mail directory = C:\\inbox.sh\r\n");
  executable("inbox.sh", answering("'FS1\\\\SYS:MAIL\\\\%s\\0' \"$2\""));
  auto out = lines(run({"-x", "-u:john"}).standardOutput);
  EXPECT_TRUE(has(out, "# C:\\inbox.sh->FS1\\SYS:MAIL\\JOHN"));
  EXPECT_TRUE(has(out, "# FS1\\SYS:MAIL\\JOHN\\pmail.ini IOresult=3"));
}

TEST_F(MailboxEndToEndTest, SilentProgramAnswersNothingAndTheStaticPathIsDropped) {
  siteSettings(
      "Static new mail directory path = C:\\static\\~8\r\n"
      "Query program for new mail directory = C:\\silent.sh\r\n");
  executable("silent.sh", "#!/bin/sh\nexit 3\n");
  auto out = lines(run({"-x", "-u:john"}).standardOutput);
  EXPECT_TRUE(has(out, "# C:\\silent.sh->"));
  EXPECT_TRUE(has(out, "# C:\\PMAIL\\JOHN\\pmail.ini IOresult=3"));
}

TEST_F(MailboxEndToEndTest, MissingProgramIsReportedOnceAndTheRunGoesOn) {
  siteSettings("Query program for user name = C:\\missing.sh\r\n");
  auto result = run({"-x", "-u:john"});
  auto out = lines(result.standardOutput);
  EXPECT_EQ(std::count(out.begin(), out.end(), "+++ internal error: DOSERROR=2: C:\\missing.sh"),
            1);
  EXPECT_TRUE(has(out, "# C:\\missing.sh->"));
  EXPECT_TRUE(has(out, "# C:\\PMAIL\\JOHN\\pmail.ini IOresult=3"));
  EXPECT_EQ(result.exitCode, 255);  // no noticeboards: the run went to its normal end
}

// A program on a drive that is not mapped is missing as any other, and the
// standard error names the drive; a program simply missing says nothing there.
TEST_F(MailboxEndToEndTest, AProgramOnADriveThatIsNotMappedNamesTheDrive) {
  struct Case {
    std::string program;
    std::string standardError;
  } cases[] = {
      {"C:\\missing.sh", ""},
      {"Q:\\query.sh",
       "tessaryn: cannot start the query program Q:\\query.sh: drive Q: is not "
       "mapped (set DOS_DRIVE_Q)\n"},
  };
  for (const Case& c : cases) {
    siteSettings("Query program for user name = " + c.program + "\r\n");
    auto result = run({"-u:john"});
    EXPECT_TRUE(has(lines(result.standardOutput), "+++ internal error: DOSERROR=2: " + c.program));
    EXPECT_EQ(result.standardError, c.standardError);
    EXPECT_EQ(result.exitCode, 255);
  }
}

TEST_F(MailboxEndToEndTest, UserTypedTextReachesTheProgramAsPlainArguments) {
  siteSettings("Query program for new mail directory = C:\\echo.sh\r\n");
  executable("echo.sh", answering("'%s:%s|%s|%s|%s\\0' \"$#\" \"$@\""));
  executable("PWN", "#!/bin/sh\necho pwned > " + (site / "pwned") + "\n");
  for (const std::string user : {"J;PWN", "J$(PWN)", "J`PWN`", "J|PWN&", "JOHN SMITH", "J PWN"}) {
    auto out = lines(run({"-x", "-u:" + user}).standardOutput);
    EXPECT_TRUE(has(out, "# C:\\echo.sh->4:-n|" + user + "|3|255")) << user;
  }
  EXPECT_FALSE(site.exists("pwned"));
}

TEST_F(MailboxEndToEndTest, TheExampleQueryProgramsAnswer) {
  for (const char* name : {"query-user.sh", "query-inbox.sh"})
    fs::copy_file(testing::sourcePath(std::string("examples/") + name), site / name);
  site.write("inboxes", "alice C:\\alice\njohn C:\\mail\\new\\john\n");
  siteSettings(
      "Query program for user name = C:\\query-user.sh\r\n"
      "Query program for new mail directory = C:\\query-inbox.sh\r\n");
  environment["LOGNAME"] = "john";
  auto out = lines(run().standardOutput);
  EXPECT_TRUE(has(out, "# C:\\query-user.sh->john"));
  EXPECT_TRUE(has(out, "# C:\\query-inbox.sh->C:\\mail\\new\\john"));
  EXPECT_TRUE(has(out, "# C:\\MAIL\\NEW\\JOHN\\pmail.ini IOresult=3"));
}

// On the sample NetWare station JOHN works on FS1; a static path on FS2 moves
// his mailbox there, with the object ID FS2's bindery gives him.
TEST_F(MailboxEndToEndTest, StaticPathNamingAServerLocatesTheMailboxOnIt) {
  fs::copy(testing::sourcePath("examples/station"), site / "station", fs::copy_options::recursive);
  environment["NW_STATION"] = site / "station/station.ini";
  environment["NB"] = "N:\\";
  site.write("station/fs2/sys/MAIL/2B00011/NB.PM#", std::string(128, '\0'));
  siteSettings("Static new mail directory path = FS2\\SYS:MAIL\\~B\r\n");
  auto out = lines(run().standardOutput);
  EXPECT_TRUE(has(out, "# FS2\\SYS:MAIL\\2B00011\\pmail.ini IOresult=2"));
  EXPECT_TRUE(has(out, "# FS2\\SYS:MAIL\\2B00011\\nb.pm# size=1*128"));
  EXPECT_TRUE(has(out, "for user FS2/JOHN"));
}

// Fixed-layout bytes: `size` zero bytes with each text placed at its offset.
std::string fixedLayout(std::size_t size, const std::map<std::size_t, std::string>& texts) {
  std::string bytes(size, '\0');
  for (const auto& [offset, text] : texts) bytes.replace(offset, text.size(), text);
  return bytes;
}

// pmail.cfg names two directories; the profile is found only in the home
// mailbox, as winpmail.pro, after four failed attempts. Its home location
// (blanks dropped) is where the read status is read and -y writes it.
TEST_F(MailboxEndToEndTest, WinpmailProInTheHomeMailboxMovesTheReadStatus) {
  site.write("pmail.cfg",
             fixedLayout(140, {{0, "c:\\pmail\\new\\~8"}, {66, "c:\\pmail\\home\\~n"}}));
  site.makeDir("pmail/new/john");
  site.write("pmail/home/john/WINPMAIL.PRO", fixedLayout(600, {{92, "C:\\Other Home"}}));
  site.makeDir("otherhome");
  site.write("nb/nb.id", "LONGNAME: Notices\r\n");
  site.write("nb/0000001A.CNB", "Subject: Welcome\r\n\r\nBody.\r\n");
  environment["NB"] = "C:\\nb";
  auto out = lines(run({"-x", "-u:john", "-y"}).standardOutput);
  for (const char* expected : {
           "# C:\\PMAIL\\NEW\\JOHN\\pmail.ini IOresult=2",
           "# C:\\PMAIL\\NEW\\JOHN\\cnmail.pro IOresult=2",
           "# C:\\PMAIL\\NEW\\JOHN\\winpmail.pro IOresult=2",
           "# C:\\PMAIL\\HOME\\JOHN\\cnmail.pro IOresult=2",
           "# C:\\PMAIL\\HOME\\JOHN\\winpmail.pro IOresult=0",
       })
    EXPECT_TRUE(has(out, expected)) << expected;
  EXPECT_TRUE(site.exists("otherhome/NB.PM#"));
  EXPECT_FALSE(site.exists("pmail/home/john/NB.PM#"));
  EXPECT_FALSE(site.exists("pmail/new/john/NB.PM#"));
  // The next run finds the message read in the moved home mailbox.
  EXPECT_TRUE(has(lines(run({"-u:john"}).standardOutput), "No new or unread noticeboard messages"));
}

// A user name with a blank reaches the program as one argument; the buffer
// is still the third. Run under bash too, which keeps the
// script itself open on descriptor 255: a name ending in " 255" must not
// make the example write its answer into its own file.
TEST_F(MailboxEndToEndTest, ExampleInboxProgramFindsTheBufferWhateverTheUserName) {
  std::ifstream source(testing::sourcePath("examples/query-inbox.sh"), std::ios::binary);
  const std::string script{std::istreambuf_iterator<char>(source), {}};
  ASSERT_EQ(script.rfind("#!/bin/sh\n", 0), 0u);
  site.write("inboxes", "a C:\\mail\\a\njohn C:\\mail\\john\n");
  siteSettings("Query program for new mail directory = C:\\query-inbox.sh\r\n");
  for (const std::string shell : {"/bin/sh", "/bin/bash"}) {
    if (!fs::exists(shell)) continue;
    const std::string copy = "#!" + shell + script.substr(script.find('\n'));
    executable("query-inbox.sh", copy);
    struct Case {
      std::string user, answer;
    } cases[] = {{"john", "C:\\mail\\john"}, {"a 255", ""}, {"john smith", ""}};
    for (const Case& c : cases) {
      auto result = run({"-x", "-u:" + c.user});
      EXPECT_TRUE(has(lines(result.standardOutput), "# C:\\query-inbox.sh->" + c.answer))
          << shell << " " << c.user;
      EXPECT_EQ(result.standardError, "") << shell << " " << c.user;
      EXPECT_EQ(site.read("query-inbox.sh"), copy) << shell << " " << c.user;
    }
  }
}

// A new-mail directory of 67 characters makes a message's path longer than
// 79: the whole path is read, so the message shows and its expiry date counts.
TEST_F(MailboxEndToEndTest, MessageInALongNewMailDirectoryShowsAndExpires) {
  const std::string directory =
      "mail\\aaaaaaaaaa\\bbbbbbbbbb\\cccccccccc\\dddddddddd\\eeeeeeeeee\\ffff";
  ASSERT_EQ(directory.size() + 3, 67u);
  siteSettings("Static new mail directory path = C:\\" + directory + "\r\n");
  std::string hostDirectory = directory;
  std::replace(hostDirectory.begin(), hostDirectory.end(), '\\', '/');
  site.write(hostDirectory + "/1A2B3C4D.CNM", "Subject: Long way\r\n\r\nBody\r\n");
  site.write(hostDirectory + "/1A2B3C4E.CNM",
             "Subject: Gone\r\nExpiry-Date: 1 Jan 2001 00:00:00\r\n\r\nBody\r\n");
  site.write("pmail/john/nb.off", "<ROOT>\r\n");
  const std::string output = run({"-u:john", "-m", "-iS", "-e", "-oh"}).standardOutput;
  EXPECT_NE(output.find("\n \nSubject:     Long way\n"), std::string::npos) << output;
  EXPECT_EQ(output.find("Gone"), std::string::npos) << output;
  EXPECT_NE(output.find("1 new or unread mail messages"), std::string::npos) << output;
}

}  // namespace
}  // namespace tessaryn
